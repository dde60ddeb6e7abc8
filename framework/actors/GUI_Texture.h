#pragma once
// The texture services of the widgets: the shared texture of a picture and
// the read-only lock of its level 0 from which the hit masks are built.
#include <d3d9.h>

#include "actors/GUI_HitMask.h"

class D3DSafeTexture;

class GUI_Texture {
public:
    // The default is the device wrapper's (DirectX9::CreateTexture and
    // ReleaseTexture, the texture's GetLevelDesc, LockRect and UnlockRect
    // of level 0); tests hand out generated texels through their own.
    struct Platform {
        void (*create)(const wchar_t* path, D3DSafeTexture* handle);
        void (*release)(D3DSafeTexture* handle);
        HRESULT (*describeLevel)(D3DSafeTexture* handle, D3DSURFACE_DESC* description);
        HRESULT (*lockLevel)(D3DSafeTexture* handle, D3DLOCKED_RECT* locked);
        void (*unlockLevel)(D3DSafeTexture* handle);
    };
    static Platform SystemPlatform();
    // Replaces the services and returns the previous ones.
    static Platform SetPlatform(const Platform& platform);

    // Throws the texture registry's message when the file cannot be loaded.
    static void Create(const wchar_t* path, D3DSafeTexture* handle);
    static void Release(D3DSafeTexture* handle);

    // The messages a lock throws, naming the widget that asked.
    struct LockMessages {
        const wchar_t* format;  // level 0 is not D3DFMT_A8R8G8B8
        const wchar_t* lock;    // level 0 cannot be described or locked
    };

    // Level 0 locked read-only while the object lives. Only 32-bit texels
    // with alpha in the fourth byte can be read as masks, so any other
    // format is refused before the lock.
    class Lock {
    public:
        Lock(D3DSafeTexture* handle, const LockMessages& messages);
        ~Lock();
        const GUI_Texels& Texels() const { return texels_; }

    private:
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

        D3DSafeTexture* handle_;
        GUI_Texels texels_;
    };
};
