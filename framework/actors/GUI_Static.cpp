/*
 * Keeps a textured rectangle and draws it shifted by an offset that arrives from outside. Each
 * picture enters GUI_StaticList at the end of its construction and leaves it in its destructor;
 * SetWindowOffset walks that list to reach the pictures by window name.
 */
#include "actors/GUI_Static.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "actors/GUI_Quad.h"
#include "actors/GUI_Texture.h"

std::vector<GUI_Static*> GUI_StaticList;

GUI_Static::GUI_Static(const float* rectangle, float z, const wchar_t* texturePath, const float* uvRectangle,
                       std::string windowName)
    : offsetX_(0), offsetY_(0), windowName_(std::move(windowName)), z_(z), visible_(1) {
    Priority = CharacterSystem::kNoPriority;
    IsOverlay = 0;
    std::memcpy(rectangle_, rectangle, sizeof(rectangle_));
    std::memcpy(uvRectangle_, uvRectangle, sizeof(uvRectangle_));
    try {
        GUI_Texture::Create(texturePath, &texture_);
    } catch (...) {
        // Not an actor yet: leaving the list is no illegal delete.
        Life = 0;
        throw;
    }
    // Registered last, so a picture whose texture failed to load is never in the list; its
    // destructor would not run to take it out.
    GUI_StaticList.push_back(this);
}

GUI_Static::~GUI_Static() {
    GUI_Texture::Release(&texture_);
    auto found = std::find(GUI_StaticList.begin(), GUI_StaticList.end(), this);
    if (found != GUI_StaticList.end()) GUI_StaticList.erase(found);
}

int GUI_Static::Update() {
    return 1;
}

int GUI_Static::Draw() {
    if (!visible_) return 1;
    // The offset is added afresh for each draw and rectangle_ stays as constructed, so offsets
    // replace one another and do not add up: a left edge of 10 with offset 100 is drawn at 110.
    const float placed[4] = {rectangle_[0] + offsetX_, rectangle_[1] + offsetY_, rectangle_[2] + offsetX_,
                             rectangle_[3] + offsetY_};
    GUI_Quad::SetStates(&texture_);
    GUI_Quad::Draw(placed, uvRectangle_, z_);
    return 1;
}

void GUI_Static::SetUVRect(const float* uvRectangle) {
    std::memcpy(uvRectangle_, uvRectangle, sizeof(uvRectangle_));
}

void GUI_Static::SetVisible(bool visible) {
    visible_ = visible ? 1 : 0;
}

void GUI_Static::SetWindowOffset(std::string windowName, int32_t x, int32_t y) {
    for (GUI_Static* picture : GUI_StaticList) {
        if (picture->windowName_ == windowName) {
            picture->offsetX_ = x;
            picture->offsetY_ = y;
        }
    }
}
