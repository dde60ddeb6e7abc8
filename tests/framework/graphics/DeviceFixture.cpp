#include "DeviceFixture.h"

#include <cstring>
#include <string>

HWND DeviceTest::window_ = nullptr;

namespace {

int NoBox(HWND, const wchar_t*, const wchar_t*, UINT) { return IDOK; }

}  // namespace

void DeviceTest::SetUpTestSuite() {
    DirectX9::Platform platform = DirectX9::SystemPlatform();
    platform.messageBox = NoBox;
    DirectX9::SetPlatform(platform);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KvMeshTest";
    RegisterClassW(&wc);
    RECT r = {0, 0, static_cast<LONG>(Width), static_cast<LONG>(Height)};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    window_ = CreateWindowW(L"KvMeshTest", L"mesh test", WS_OVERLAPPEDWINDOW, 0, 0, r.right - r.left,
                            r.bottom - r.top, nullptr, nullptr, wc.hInstance, nullptr);
    ShowWindow(window_, SW_SHOW);
    try {
        TheDirectX9.Init(window_, Width, Height, true, false);
    } catch (const wchar_t* message) {
        std::string text;
        for (const wchar_t* c = message; *c; ++c) text += *c < 128 ? static_cast<char>(*c) : '?';
        ADD_FAILURE() << text;
    }
}

void DeviceTest::TearDownTestSuite() {
    TheDirectX9.Release();
    DestroyWindow(window_);
    window_ = nullptr;
}

void DeviceTest::SetUp() {
    ASSERT_NE(nullptr, DirectX9::GetDevice());
    ClearParameters clear;
    clear.Color = Background;
    TheDirectX9.SetClearParameters(clear);
    TheDirectX9.SafeSetRenderState(D3DRS_LIGHTING, TRUE);
    TheDirectX9.SafeSetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
    TheDirectX9.SafeSetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    TheDirectX9.SafeSetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

void DeviceTest::Look(const D3DXVECTOR3& eye, const D3DXVECTOR3& target) {
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &target, &up);
    TheDirectX9.SafeSetTransform(D3DTS_VIEW, &view);
}

D3DXVECTOR3 DeviceTest::Project(const D3DXVECTOR3& world) {
    D3DVIEWPORT9 viewport = {0, 0, Width, Height, 0.0f, 1.0f};
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    D3DXVECTOR3 screen;
    D3DXVec3Project(&screen, &world, &viewport,
                    reinterpret_cast<const D3DXMATRIX*>(TheDirectX9.SafeGetTransform(D3DTS_PROJECTION)),
                    reinterpret_cast<const D3DXMATRIX*>(TheDirectX9.SafeGetTransform(D3DTS_VIEW)), &identity);
    return screen;
}

Capture DeviceTest::Grab() {
    Capture capture;
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(DirectX9::GetDevice()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface))) return capture;
    D3DSURFACE_DESC desc;
    surface->GetDesc(&desc);
    D3DLOCKED_RECT locked;
    if (SUCCEEDED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        capture.Width = desc.Width;
        capture.Height = desc.Height;
        capture.Pixels.resize(desc.Width * desc.Height);
        for (UINT y = 0; y < desc.Height; ++y) {
            std::memcpy(&capture.Pixels[y * desc.Width], static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch,
                        desc.Width * 4);
        }
        surface->UnlockRect();
    }
    surface->Release();
    return capture;
}
