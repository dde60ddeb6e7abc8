#pragma once
// Textures shared by file name. Holders keep a D3DSafeTexture handle; the
// entry behind it is one per distinct name, counted by references, and its
// device texture is released with the last handle. The handle remembers the
// stage it was last bound to, so that the state cache can forget a texture
// that is released while bound.
#include <cstdint>
#include <vector>
#include <windows.h>
#include <d3d9.h>

class D3DSafeTextureEntry {
public:
    enum { NAME_LENGTH = 1032 };  // 1031 characters and a terminator

    D3DSafeTextureEntry();
    // Lowers the count; at 0 releases the device texture (Texture = NULL).
    void Release();

    IDirect3DTexture9* Texture;
    wchar_t Name[NAME_LENGTH];
    uint32_t ReferenceCount;
    // How a plane texture was made, so that one in the default pool can be
    // made again after a reset (files live in the managed pool).
    bool IsPlane;
    uint32_t Width, Height, Levels, Usage;
    D3DFORMAT Format;
    D3DPOOL Pool;
};

class D3DSafeTexture {
public:
    D3DSafeTexture();

    // Shares the registered entry of exactly this name, else loads the file
    // (D3DX defaults, managed pool). Throws
    // "Failed D3DSafeTexture::CreateTexture D3DXCreateTextureFromFile[<path>]"
    // and leaves the handle empty when the file cannot be loaded or the name
    // does not fit the entry.
    void CreateTexture(const wchar_t* path);
    // A new texture named "__PlaneTexture<n>". Throws
    // "FAILED D3DSafeTexture::CreateTexture CreateTexture".
    void CreatePlaneTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format,
                            D3DPOOL pool);
    // Gives the handle's reference back; the entry leaves the registry and is
    // freed with its last reference. Holders call DirectX9::ReleaseTexture.
    void Release();

    // The device texture, or null for an empty handle.
    IDirect3DTexture9* GetTexture() const;

    // The registry, in order of creation.
    static const std::vector<D3DSafeTextureEntry*>& Entries();
    // Default-pool plane textures are released before a reset and made again
    // after it (the platform refuses to reset while they exist), and then
    // every stage texture is bound again. The registry's reset listener; a
    // plane that cannot be made throws
    // "FAILED D3DSafeTexture::CreateTexture CreateTexture" after the binding.
    static void OnLostDevice();
    static void OnResetDevice();

    D3DSafeTextureEntry* Entry;
    int32_t Stage;
};
