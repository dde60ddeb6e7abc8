#pragma once
// Makes an animation controller from an X file's own animation data, for a
// mesh loader that loaded the hierarchy but returned no controller. Every
// named frame of the hierarchy becomes an output; the sets are registered
// last-in-file first, the order in which the platform's loader numbers them;
// track 0 plays set 0.
#include "graphics/standins/XAnimationReader.h"

#include <windows.h>
#include <d3dx9.h>

class FileAnimationController {
public:
    // S_OK with a null controller when the file has no animation sets.
    static HRESULT Load(const wchar_t* path, D3DXFRAME* root, ID3DXAnimationController** controller);
    static HRESULT Create(const XAnimationData& data, D3DXFRAME* root, ID3DXAnimationController** controller);
};
