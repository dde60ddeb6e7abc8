#pragma once
// The frame of an in-game dialog: a panel drawn as nine pieces from the
// quarters of one texture, dragged by its top band with the left button.
// Every static and button carrying the window's name follows it through the
// offsets that each update hands them.
#include <array>
#include <cstdint>
#include <string>
#include <vector>
#include <windows.h>

#include "actors/CharacterSystem.h"
#include "actors/GUI_HitMask.h"
#include "graphics/D3DSafeTexture.h"

class GUI_Window : public Character {
public:
    // rectangle: left, top, right, bottom. Throws the texture registry's
    // message, a message when the texels cannot be read as a mask, or
    // "Failed GUI_Window::GUI_Window Rectangle" when the panel is narrower
    // or shorter than its corners and the band between them (64 units), or
    // its size is not a number of cells at all (NaN, 65535 units or more).
    GUI_Window(const std::string& windowName, const float* rectangle, float z, const wchar_t* texturePath);
    virtual ~GUI_Window();

    virtual int Update() override;
    virtual int Draw() override;

    // The rectangle moved by the drag under way.
    std::array<float, 4> GetScreenRect() const;
    // The cursor lies on a grabbable cell of the placed panel.
    bool HitTest();
    // Press, drag and release; always true.
    bool OnMouseMessage(UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK GetMsgHookProc(int code, WPARAM wParam, LPARAM lParam);
    static bool IsHookInstalled();

    bool IsDragging() const { return dragging_ != 0; }
    const GUI_HitMask& Mask() const { return mask_; }

private:
    std::string windowName_;
    float rectangle_[4];
    float z_;
    int32_t dragStartX_;
    int32_t dragStartY_;
    int32_t dragOffsetX_;
    int32_t dragOffsetY_;
    GUI_HitMask mask_;
    uint8_t dragging_;
    D3DSafeTexture texture_;
};

// Every window, in order of construction.
extern std::vector<GUI_Window*> GUI_WindowList;
