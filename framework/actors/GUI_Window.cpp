#include "actors/GUI_Window.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "actors/GUI_Button.h"
#include "actors/GUI_HookFamily.h"
#include "actors/GUI_Input.h"
#include "actors/GUI_Quad.h"
#include "actors/GUI_Static.h"
#include "actors/GUI_Texture.h"

std::vector<GUI_Window*> GUI_WindowList;

namespace {

GUI_HookFamily WindowHook(GUI_Window::GetMsgHookProc);

constexpr GUI_Texture::LockMessages kLockMessages = {
    L"Failed GUI_Window::GUI_Window D3DFMT_A8R8G8B8",
    L"Failed GUI_Window::GUI_Window LockRect",
};

// One piece of the panel. Each edge of its screen rectangle (left, top,
// right, bottom) is an edge of the panel, the near (left or top) or the far
// (right or bottom) one, moved by a number of units; the texture rectangle
// is the quarter of the texture it shows.
struct Piece {
    struct Edge {
        bool fromFar;
        float units;
    } screen[4];
    float uv[4];
};

// Drawn in this order; the corners are 64 units square, the edges and the
// centre stretch between them.
constexpr Piece kPieces[] = {
    {{{false, 0}, {false, 0}, {false, 64}, {false, 64}}, {0.0f, 0.0f, 0.25f, 0.25f}},          // top-left corner
    {{{true, -64}, {false, 0}, {true, 0}, {false, 64}}, {0.5f, 0.0f, 0.75f, 0.25f}},         // top-right corner
    {{{false, 0}, {true, -64}, {false, 64}, {true, 0}}, {0.0f, 0.5f, 0.25f, 0.75f}},         // bottom-left corner
    {{{true, -64}, {true, -64}, {true, 0}, {true, 0}}, {0.5f, 0.5f, 0.75f, 0.75f}},        // bottom-right corner
    {{{false, 64}, {false, 64}, {true, -64}, {true, -64}}, {0.25f, 0.25f, 0.5f, 0.5f}},      // centre
    {{{false, 64}, {false, 0}, {true, -64}, {false, 64}}, {0.25f, 0.0f, 0.5f, 0.25f}},        // top edge
    {{{false, 64}, {true, -64}, {true, -64}, {true, 0}}, {0.25f, 0.5f, 0.5f, 0.75f}},       // bottom edge
    {{{false, 0}, {false, 64}, {false, 64}, {true, -64}}, {0.0f, 0.25f, 0.25f, 0.5f}},        // left edge
    {{{true, -64}, {false, 64}, {true, 0}, {true, -64}}, {0.5f, 0.25f, 0.75f, 0.5f}},       // right edge
};

// The drag follows the cursor only within the virtual screen, so the point
// that was grabbed, which lies on the band, stays where the player can
// reach it.
int32_t ClampAcross(int x) {
    return std::min(std::max(x, 0), 639);
}

int32_t ClampDown(int y) {
    return std::min(std::max(y, 0), 479);
}

int MaskSize(float from, float to) {
    const float size = to - from + 1.0f;
    // Compared before the conversion: NaN and huge values stay out.
    if (!(size >= GUI_HitMask::kNinePieceMinimum && size < 65536.0f)) return 0;
    return static_cast<int>(size);
}

}  // namespace

GUI_Window::GUI_Window(const std::string& windowName, const float* rectangle, float z, const wchar_t* texturePath)
    : windowName_(windowName),
      z_(z),
      dragStartX_(0),
      dragStartY_(0),
      dragOffsetX_(0),
      dragOffsetY_(0),
      dragging_(0) {
    std::memcpy(rectangle_, rectangle, sizeof(rectangle_));
    try {
        const int width = MaskSize(rectangle_[0], rectangle_[2]);
        const int height = MaskSize(rectangle_[1], rectangle_[3]);
        if (width == 0 || height == 0) throw L"Failed GUI_Window::GUI_Window Rectangle";
        GUI_Texture::Create(texturePath, &texture_);
        const GUI_Texture::Lock lock(&texture_, kLockMessages);
        mask_ = GUI_HitMask::NinePiece(lock.Texels(), width, height);
    } catch (...) {
        GUI_Texture::Release(&texture_);
        // Not an actor yet: leaving the list is no illegal delete.
        Life = 0;
        throw;
    }
    // Only now: a hook of an empty family would outlive a failed window.
    WindowHook.Join(GUI_WindowList, this);
}

GUI_Window::~GUI_Window() {
    GUI_Texture::Release(&texture_);
    WindowHook.Leave(GUI_WindowList, this);
}

std::array<float, 4> GUI_Window::GetScreenRect() const {
    return {rectangle_[0] + dragOffsetX_, rectangle_[1] + dragOffsetY_, rectangle_[2] + dragOffsetX_,
            rectangle_[3] + dragOffsetY_};
}

bool GUI_Window::HitTest() {
    int x = 0, y = 0;
    if (!GUI_Input::CursorPoint(&x, &y)) return false;
    return mask_.Hit(GetScreenRect().data(), x, y);
}

bool GUI_Window::OnMouseMessage(UINT message, WPARAM, LPARAM lParam) {
    int x = 0, y = 0;
    switch (message) {
    case WM_LBUTTONDOWN:
        if (HitTest() && GUI_Input::MessagePoint(lParam, &x, &y)) {
            dragging_ = 1;
            dragStartX_ = ClampAcross(x);
            dragStartY_ = ClampDown(y);
        }
        break;
    case WM_MOUSEMOVE:
        if (dragging_ && GUI_Input::MessagePoint(lParam, &x, &y)) {
            dragOffsetX_ = ClampAcross(x) - dragStartX_;
            dragOffsetY_ = ClampDown(y) - dragStartY_;
        }
        break;
    case WM_LBUTTONUP:
        // Every window sees the release; those not dragged add 0.
        dragging_ = 0;
        rectangle_[0] += dragOffsetX_;
        rectangle_[2] += dragOffsetX_;
        rectangle_[1] += dragOffsetY_;
        rectangle_[3] += dragOffsetY_;
        dragOffsetX_ = 0;
        dragOffsetY_ = 0;
        break;
    default:
        break;
    }
    return true;
}

LRESULT CALLBACK GUI_Window::GetMsgHookProc(int code, WPARAM wParam, LPARAM lParam) {
    if (const MSG* message = GUI_HookFamily::WidgetMessage(code, lParam)) {
        for (GUI_Window* window : GUI_WindowList) {
            window->OnMouseMessage(message->message, message->wParam, message->lParam);
        }
    }
    return WindowHook.CallNext(code, wParam, lParam);
}

bool GUI_Window::IsHookInstalled() {
    return WindowHook.IsInstalled();
}

int GUI_Window::Update() {
    const int32_t x = static_cast<int32_t>(std::trunc(rectangle_[0])) + dragOffsetX_;
    const int32_t y = static_cast<int32_t>(std::trunc(rectangle_[1])) + dragOffsetY_;
    GUI_Button::SetWindowOffset(windowName_, x, y);
    GUI_Static::SetWindowOffset(windowName_, x, y);
    return 1;
}

int GUI_Window::Draw() {
    GUI_Quad::SetStates(&texture_);
    GUI_Quad::SetDepthStates();
    const std::array<float, 4> placed = GetScreenRect();
    const float nearEdges[2] = {placed[0], placed[1]};
    const float farEdges[2] = {placed[2], placed[3]};
    for (const Piece& piece : kPieces) {
        float screen[4];
        for (int edge = 0; edge < 4; ++edge) {
            const int axis = edge % 2;
            screen[edge] = (piece.screen[edge].fromFar ? farEdges[axis] : nearEdges[axis]) + piece.screen[edge].units;
        }
        GUI_Quad::Draw(screen, piece.uv, z_);
    }
    GUI_Quad::SetDepthStates();
    return 1;
}
