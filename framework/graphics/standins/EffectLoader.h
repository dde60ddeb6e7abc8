#pragma once
// Loads an effect file: through the platform's effect compiler where it
// works, otherwise through AssembledEffect. The first file that the compiler
// refuses and the reader accepts settles which one later loads use.
#include <windows.h>
#include <d3dx9.h>

class EffectLoader {
public:
    static HRESULT CreateFromFile(IDirect3DDevice9* device, const wchar_t* path, ID3DXEffect** effect);

    enum class Route { Unknown, Platform, Assembled };
    static Route CurrentRoute();
    static void ResetRoute();  // test seam
};
