/*
 * Replaces the platform calls behind the widgets with functions that answer from the shared Fake
 * state and record there what was asked. Install resets that state and hooks the functions in, so
 * it must run before a widget is made; Uninstall restores the real services. Send plays a window
 * message by placing the cursor and calling the hook procedure directly.
 */
#include "WidgetFakes.h"

#include <gtest/gtest.h>

#include "actors/GUI_Button.h"
#include "graphics/D3DSafeTexture.h"
#include "system/GlobalParameter.h"

namespace widget_fakes {

State Fake;
// Made-up handle values; they only have to differ from each other.
const HWND kGameWindow = reinterpret_cast<HWND>(0x1000);
const HWND kOtherWindow = reinterpret_cast<HWND>(0x2000);

namespace {

const HHOOK kHook = reinterpret_cast<HHOOK>(0x3000);

// Handles are told apart by address; the fake never fills them.
std::map<const D3DSafeTexture*, const Image*> Loaded;

BOOL FakeGetCursorPos(POINT* point) {
    *point = Fake.cursor;
    ++Fake.cursorReads;
    return TRUE;
}

BOOL FakeScreenToClient(HWND, POINT*) {
    return TRUE;
}

HHOOK FakeSetHook(HOOKPROC procedure, DWORD threadId) {
    // The hook must be set for the calling thread alone, not for another one.
    EXPECT_EQ(GetCurrentThreadId(), threadId);
    Fake.hookProcedure = procedure;
    ++Fake.hooksSet;
    return kHook;
}

BOOL FakeUnhook(HHOOK hook) {
    EXPECT_EQ(kHook, hook);
    ++Fake.hooksRemoved;
    return TRUE;
}

// 77 is an arbitrary mark by which a test recognises that the call was passed on.
LRESULT FakeCallNext(HHOOK, int, WPARAM, LPARAM) {
    ++Fake.nextHookCalls;
    return 77;
}

void FakeCreate(const wchar_t* path, D3DSafeTexture* handle) {
    auto found = Fake.images.find(path);
    // Throws before anything is recorded, so a failed load has nothing to release.
    if (found == Fake.images.end()) throw L"Failed D3DSafeTexture::CreateTexture D3DXCreateTextureFromFile[fake]";
    Fake.created.push_back(path);
    // Points into Fake.images; adding further images does not move a map's elements.
    Loaded[handle] = &found->second;
}

void FakeRelease(D3DSafeTexture* handle) {
    // A handle that holds no texture, or was already released, is not counted.
    if (Loaded.erase(handle) != 0) ++Fake.released;
}

HRESULT FakeDescribe(D3DSafeTexture* handle, D3DSURFACE_DESC* description) {
    const Image& image = *Loaded.at(handle);
    *description = D3DSURFACE_DESC();
    description->Format = image.format;
    description->Width = image.width;
    description->Height = image.height;
    return D3D_OK;
}

HRESULT FakeLock(D3DSafeTexture* handle, D3DLOCKED_RECT* locked) {
    const Image& image = *Loaded.at(handle);
    // A failed lock leaves lockedNow alone, because it needs no unlock.
    if (image.lockFails) return D3DERR_INVALIDCALL;
    locked->Pitch = image.pitch;
    locked->pBits = const_cast<uint8_t*>(image.bytes.data());
    ++Fake.lockedNow;
    return D3D_OK;
}

void FakeUnlock(D3DSafeTexture*) {
    --Fake.lockedNow;
}

int FakePlaySe(const char* path, int loops, float volume) {
    EXPECT_EQ(0, loops);
    EXPECT_EQ(1.0f, volume);
    Fake.sounds.push_back(path);
    return 0;
}

}  // namespace

Image::Image(int w, int h, int padding) : width(w), height(h), pitch(w * 4 + padding) {
    // With w = 128 and padding = 8 the pitch is 520: bytes 0 to 511 of a row start as transparent
    // texels, 512 to 519 are padding.
    bytes.assign(static_cast<size_t>(pitch) * h, 0);
    for (int y = 0; y < h; ++y) {
        for (int p = 0; p < padding; ++p) bytes[y * pitch + w * 4 + p] = 0xFF;
    }
}

void Install(int width, int height) {
    Fake = State();
    // Resetting Fake destroyed the images these entries pointed to.
    Loaded.clear();
    GUI_Input::SetPlatform({FakeGetCursorPos, FakeScreenToClient, FakeSetHook, FakeUnhook, FakeCallNext});
    GUI_Texture::SetPlatform({FakeCreate, FakeRelease, FakeDescribe, FakeLock, FakeUnlock});
    GUI_Button::SetClickSoundFunction(FakePlaySe);
    GlobalParameter& parameter = *GlobalParameter::GetInstance();
    parameter.hWnd = kGameWindow;
    parameter.ScreenWidth = width;
    parameter.ScreenHeight = height;
}

void Uninstall() {
    GUI_Input::SetPlatform(GUI_Input::SystemPlatform());
    GUI_Texture::SetPlatform(GUI_Texture::SystemPlatform());
    GUI_Button::SetClickSoundFunction(nullptr);
}

LRESULT Send(HOOKPROC procedure, UINT message, int x, int y, HWND window) {
    // Cursor and message carry the same point, so a widget that reads the cursor for its hit test
    // sees the press where the message says.
    Fake.cursor = {x, y};
    MSG msg = {};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = message == WM_LBUTTONDOWN || message == WM_MOUSEMOVE ? MK_LBUTTON : 0;
    msg.lParam = MAKELPARAM(x, y);
    return procedure(HC_ACTION, PM_REMOVE, reinterpret_cast<LPARAM>(&msg));
}

}  // namespace widget_fakes
