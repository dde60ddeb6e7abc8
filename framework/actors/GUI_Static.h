#pragma once
// A passive picture of the 640 x 480 virtual screen: one textured rectangle
// cut out of a texture by a UV rectangle. A GUI_Window of the same name
// moves it by handing it the window's top-left corner as its offset.
#include <cstdint>
#include <string>
#include <vector>

#include "actors/CharacterSystem.h"
#include "graphics/D3DSafeTexture.h"

class GUI_Static : public Character {
public:
    // rectangle and uvRectangle: four values each (left, top, right, bottom;
    // uL, vT, uR, vB). Throws the texture registry's message when the
    // texture cannot be loaded.
    GUI_Static(const float* rectangle, float z, const wchar_t* texturePath, const float* uvRectangle,
               std::string windowName);
    virtual ~GUI_Static();

    virtual int Update() override;
    virtual int Draw() override;

    void SetUVRect(const float* uvRectangle);
    void SetVisible(bool visible);
    // Every static carrying the window name (exact bytes) takes the offsets.
    static void SetWindowOffset(std::string windowName, int32_t x, int32_t y);

    int32_t OffsetX() const { return offsetX_; }
    int32_t OffsetY() const { return offsetY_; }

private:
    D3DSafeTexture texture_;
    int32_t offsetX_;
    int32_t offsetY_;
    std::string windowName_;
    float rectangle_[4];
    float uvRectangle_[4];
    float z_;
    uint8_t visible_;
};

// Every static, in order of construction.
extern std::vector<GUI_Static*> GUI_StaticList;
