#pragma once
// A clickable picture of the 640 x 480 virtual screen with three looks
// (normal, hover, pressed) from one texture and a hit mask from the alpha of
// its normal look. Presses reach the buttons through one WH_GETMESSAGE hook;
// a button reports its click in its next update with its sound and
// Character::Notify (id).
#include <cstdint>
#include <string>
#include <vector>
#include <windows.h>

#include "actors/CharacterSystem.h"
#include "actors/GUI_HitMask.h"
#include "graphics/D3DSafeTexture.h"

class GUI_Button : public Character {
public:
    enum { kNormal = 0, kHover = 1, kPressed = 2 };

    // rectangle and the UV rectangles: four values each. Throws the texture
    // registry's message, or a message when the texture's texels cannot be
    // read as a mask (not A8R8G8B8, or the lock fails).
    GUI_Button(const float* rectangle, float z, const wchar_t* texturePath, const float* normalUV,
               const float* hoverUV, const float* pressedUV, const char* clickSoundPath,
               std::string windowName, int32_t id);
    virtual ~GUI_Button();

    virtual int Update() override;
    virtual int Draw() override;

    // A press recorded before the button changes between enabled and
    // disabled is dropped: the player pressed a button that is no longer
    // what it was.
    void SetEnabled(bool enabled);
    // Every button carrying the window name (exact bytes) takes the offsets.
    static void SetWindowOffset(std::string windowName, int32_t x, int32_t y);

    // The cursor lies on a set cell of the mask within the placed rectangle.
    bool HitTest();
    // WM_LBUTTONDOWN on the button records a press; always true.
    bool OnMouseMessage(UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK GetMsgHookProc(int code, WPARAM wParam, LPARAM lParam);

    // The sound of a click is asked for through this function (PlaySe by
    // default). Returns the previous one; null restores the default.
    typedef int (*ClickSoundFunction)(const char* path, int loops, float volume);
    static ClickSoundFunction SetClickSoundFunction(ClickSoundFunction function);
    static bool IsHookInstalled();

    int32_t State() const { return state_; }
    bool IsClicked() const { return clicked_ != 0; }
    const GUI_HitMask& Mask() const { return mask_; }

private:
    // The rectangle moved by the window offset.
    void Place(float* placed) const;

    D3DSafeTexture texture_;
    int32_t offsetX_;
    int32_t offsetY_;
    std::string windowName_;
    float rectangle_[4];
    float looks_[3][4];  // by state
    float z_;
    std::string clickSound_;
    GUI_HitMask mask_;
    uint8_t clicked_;
    int32_t state_;
    uint8_t enabled_;
    uint8_t visible_;
    int32_t id_;
};

// Every button, in order of construction.
extern std::vector<GUI_Button*> GUI_ButtonList;
