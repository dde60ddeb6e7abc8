#pragma once
// D3DX effects shared by file name, counted by references like the textures.
// The registry is what the device wrapper walks to tell every effect about a
// lost and a reset device.
#include <cstdint>
#include <vector>
#include <windows.h>
#include <d3dx9.h>

class D3DSafeEffectEntry {
public:
    enum { NAME_LENGTH = 1032 };

    D3DSafeEffectEntry();
    // Lowers the count; at 0 releases the effect (Effect = NULL).
    void Release();

    ID3DXEffect* Effect;
    wchar_t Name[NAME_LENGTH];
    uint32_t ReferenceCount;
};

class D3DSafeEffect {
public:
    D3DSafeEffect();

    // Shares the registered entry of exactly this name, else loads the file.
    // Throws "Failed D3DSafeEffect::CreateEffect D3DXCreateEffectFromFile[<path>]"
    // and leaves the handle empty on failure.
    void CreateEffect(const wchar_t* path);
    void Release();

    ID3DXEffect* GetEffect() const;

    static const std::vector<D3DSafeEffectEntry*>& Entries();

    D3DSafeEffectEntry* Entry;
};
