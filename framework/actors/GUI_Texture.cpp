/*
 * Passes texture creation, release and level 0 access through a replaceable table of functions,
 * and wraps the read-only lock in an object. Lock describes the level, checks its format, locks it
 * and publishes the texel pointer; its destructor unlocks.
 */
#include "actors/GUI_Texture.h"

#include "graphics/D3DSafeTexture.h"
#include "graphics/DirectX9.h"

namespace {

void SystemCreate(const wchar_t* path, D3DSafeTexture* handle) {
    TheDirectX9.CreateTexture(path, handle);
}

void SystemRelease(D3DSafeTexture* handle) {
    TheDirectX9.ReleaseTexture(handle);
}

HRESULT SystemDescribeLevel(D3DSafeTexture* handle, D3DSURFACE_DESC* description) {
    IDirect3DTexture9* texture = handle->GetTexture();
    return texture != nullptr ? texture->GetLevelDesc(0, description) : D3DERR_INVALIDCALL;
}

HRESULT SystemLockLevel(D3DSafeTexture* handle, D3DLOCKED_RECT* locked) {
    IDirect3DTexture9* texture = handle->GetTexture();
    return texture != nullptr ? texture->LockRect(0, locked, NULL, D3DLOCK_READONLY) : D3DERR_INVALIDCALL;
}

void SystemUnlockLevel(D3DSafeTexture* handle) {
    handle->GetTexture()->UnlockRect(0);
}

constexpr GUI_Texture::Platform kSystemPlatform = {
    SystemCreate, SystemRelease, SystemDescribeLevel, SystemLockLevel, SystemUnlockLevel,
};

// Shared by all callers. A Lock unlocks through the table active at its destruction, so the table
// should not be swapped while one is alive.
GUI_Texture::Platform Active = kSystemPlatform;

}  // namespace

GUI_Texture::Platform GUI_Texture::SystemPlatform() {
    return kSystemPlatform;
}

GUI_Texture::Platform GUI_Texture::SetPlatform(const Platform& platform) {
    const Platform previous = Active;
    Active = platform;
    return previous;
}

void GUI_Texture::Create(const wchar_t* path, D3DSafeTexture* handle) {
    Active.create(path, handle);
}

void GUI_Texture::Release(D3DSafeTexture* handle) {
    Active.release(handle);
}

// Each throw happens before the level is locked. That matters because a constructor that throws
// gets no destructor call, so nothing would unlock it.
GUI_Texture::Lock::Lock(D3DSafeTexture* handle, const LockMessages& messages) : handle_(handle) {
    D3DSURFACE_DESC description = {};
    if (FAILED(Active.describeLevel(handle, &description))) throw messages.lock;
    if (description.Format != D3DFMT_A8R8G8B8) throw messages.format;
    D3DLOCKED_RECT locked = {};
    if (FAILED(Active.lockLevel(handle, &locked))) throw messages.lock;
    texels_.bits = static_cast<const uint8_t*>(locked.pBits);
    // The pitch is the distance in bytes between rows and can exceed width * 4, so rows must be
    // stepped by it.
    texels_.pitch = locked.Pitch;
    texels_.width = static_cast<int>(description.Width);
    texels_.height = static_cast<int>(description.Height);
}

GUI_Texture::Lock::~Lock() {
    Active.unlockLevel(handle_);
}
