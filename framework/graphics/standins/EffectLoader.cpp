/*
 * Creates effects through D3DX or AssembledEffect, with one file-static route, shared by every
 * call, that remembers which of the two first succeeded.
 */
#include "graphics/standins/EffectLoader.h"

#include "graphics/standins/AssembledEffect.h"

namespace {
EffectLoader::Route route = EffectLoader::Route::Unknown;
}

EffectLoader::Route EffectLoader::CurrentRoute() { return route; }
void EffectLoader::ResetRoute() { route = Route::Unknown; }

HRESULT EffectLoader::CreateFromFile(IDirect3DDevice9* device, const wchar_t* path, ID3DXEffect** effect) {
    if (route != Route::Assembled) {
        HRESULT hr = D3DXCreateEffectFromFileW(device, path, nullptr, nullptr, 0, nullptr, effect, nullptr);
        if (SUCCEEDED(hr)) {
            route = Route::Platform;
            return hr;
        }
        // Once the compiler has worked for some file, its later failures are returned without
        // trying AssembledEffect.
        if (route == Route::Platform) return hr;
        HRESULT own = AssembledEffect::CreateFromFile(device, path, effect);
        if (SUCCEEDED(own)) route = Route::Assembled;
        // When both fail, the compiler's error is returned and the route stays Unknown.
        return SUCCEEDED(own) ? own : hr;
    }
    return AssembledEffect::CreateFromFile(device, path, effect);
}
