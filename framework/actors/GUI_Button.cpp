/*
 * Turns mouse presses into button clicks in two stages that share GUI_ButtonList and each button's
 * clicked_ flag. The message hook only records a press on the buttons under the cursor; a later
 * Update plays the sound and notifies the listeners. Drawing and hit testing use the same placed
 * rectangle, so a moved window carries its buttons' clickable area along.
 */
#include "actors/GUI_Button.h"

#include <cstring>
#include <utility>

#include "actors/GUI_HookFamily.h"
#include "actors/GUI_Input.h"
#include "actors/GUI_Quad.h"
#include "actors/GUI_Texture.h"
#include "sound/Sound.h"

std::vector<GUI_Button*> GUI_ButtonList;

namespace {

GUI_HookFamily ButtonHook(GUI_Button::GetMsgHookProc);
GUI_Button::ClickSoundFunction ClickSound = PlaySe;

constexpr GUI_Texture::LockMessages kLockMessages = {
    L"Failed GUI_Button::GUI_Button D3DFMT_A8R8G8B8",
    L"Failed GUI_Button::GUI_Button LockRect",
};

}  // namespace

GUI_Button::GUI_Button(const float* rectangle, float z, const wchar_t* texturePath, const float* normalUV,
                       const float* hoverUV, const float* pressedUV, const char* clickSoundPath,
                       std::string windowName, int32_t id)
    : offsetX_(0),
      offsetY_(0),
      windowName_(std::move(windowName)),
      z_(z),
      clickSound_(clickSoundPath),
      clicked_(0),
      state_(kNormal),
      enabled_(1),
      visible_(1),
      id_(id) {
    Priority = CharacterSystem::kNoPriority;
    IsOverlay = 0;
    std::memcpy(rectangle_, rectangle, sizeof(rectangle_));
    std::memcpy(looks_[kNormal], normalUV, sizeof(looks_[kNormal]));
    std::memcpy(looks_[kHover], hoverUV, sizeof(looks_[kHover]));
    std::memcpy(looks_[kPressed], pressedUV, sizeof(looks_[kPressed]));
    try {
        GUI_Texture::Create(texturePath, &texture_);
        const GUI_Texture::Lock lock(&texture_, kLockMessages);
        mask_ = GUI_HitMask::FromLook(lock.Texels(), looks_[kNormal]);
    } catch (...) {
        // The destructor does not run when the constructor throws, so the texture is released
        // here.
        GUI_Texture::Release(&texture_);
        // Not an actor yet: leaving the list is no illegal delete.
        Life = 0;
        throw;
    }
    // Joining comes last, so the hook never reaches a button without its texture and mask.
    ButtonHook.Join(GUI_ButtonList, this);
}

GUI_Button::~GUI_Button() {
    GUI_Texture::Release(&texture_);
    ButtonHook.Leave(GUI_ButtonList, this);
}

int GUI_Button::Update() {
    if (!visible_) return 1;
    if (!enabled_) {
        state_ = kNormal;
        // A press on a disabled button is no click, now or later.
        clicked_ = 0;
        return 1;
    }
    // Of two overlapping buttons with clicked_ set, the first enabled one to update clears both
    // flags and reports alone. state_ stays kPressed through this update, so the pressed look is
    // still drawn; the next one sets hover or normal.
    if (clicked_) {
        ClickSound(clickSound_.c_str(), 0, 1.0f);
        // One press, one click: overlapping buttons that saw it too stay
        // silent.
        for (GUI_Button* button : GUI_ButtonList) button->clicked_ = 0;
        // Notify comes last because a listener may delete this button; no member is read
        // afterwards.
        Notify(id_);
        return 1;
    }
    state_ = HitTest() ? kHover : kNormal;
    return 1;
}

int GUI_Button::Draw() {
    if (!visible_) return 1;
    float placed[4];
    Place(placed);
    // A disabled button shows the pressed look whatever its state_ is.
    const int look = enabled_ ? state_ : kPressed;
    GUI_Quad::SetStates(&texture_);
    GUI_Quad::Draw(placed, looks_[look], z_);
    return 1;
}

void GUI_Button::SetEnabled(bool enabled) {
    // Only a real change drops the press: enabling an already enabled button keeps it.
    if (enabled_ != (enabled ? 1 : 0)) clicked_ = 0;
    enabled_ = enabled ? 1 : 0;
}

void GUI_Button::SetWindowOffset(std::string windowName, int32_t x, int32_t y) {
    for (GUI_Button* button : GUI_ButtonList) {
        if (button->windowName_ == windowName) {
            // The offsets replace the old ones and do not add up. A button created later starts at
            // 0, 0.
            button->offsetX_ = x;
            button->offsetY_ = y;
        }
    }
}

bool GUI_Button::HitTest() {
    int x = 0, y = 0;
    // Without a cursor point the test counts as a miss.
    if (!GUI_Input::CursorPoint(&x, &y)) return false;
    float placed[4];
    Place(placed);
    return mask_.Hit(placed, x, y);
}

void GUI_Button::Place(float* placed) const {
    // Both edges of an axis move together, so the size stays: 10 to 110 with offset 5 becomes 15
    // to 115.
    placed[0] = rectangle_[0] + offsetX_;
    placed[1] = rectangle_[1] + offsetY_;
    placed[2] = rectangle_[2] + offsetX_;
    placed[3] = rectangle_[3] + offsetY_;
}

bool GUI_Button::OnMouseMessage(UINT message, WPARAM, LPARAM) {
    if (message == WM_LBUTTONDOWN && HitTest()) {
        clicked_ = 1;
        state_ = kPressed;
    }
    return true;
}

LRESULT CALLBACK GUI_Button::GetMsgHookProc(int code, WPARAM wParam, LPARAM lParam) {
    if (const MSG* message = GUI_HookFamily::WidgetMessage(code, lParam)) {
        // Listeners run in Update and not here, so the list cannot change under this loop.
        for (GUI_Button* button : GUI_ButtonList) {
            button->OnMouseMessage(message->message, message->wParam, message->lParam);
        }
    }
    return ButtonHook.CallNext(code, wParam, lParam);
}

GUI_Button::ClickSoundFunction GUI_Button::SetClickSoundFunction(ClickSoundFunction function) {
    const ClickSoundFunction previous = ClickSound;
    ClickSound = function != nullptr ? function : PlaySe;
    return previous;
}

bool GUI_Button::IsHookInstalled() {
    return ButtonHook.IsInstalled();
}
