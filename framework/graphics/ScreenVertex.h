#pragma once
// 2D drawing in the 640 x 480 virtual screen: pre-transformed vertices whose
// x and y are scaled to the back buffer by its width / 640 (both axes, so the
// virtual screen fills the back buffer exactly at a 4:3 aspect).
#include <cstdint>
#include <windows.h>
#include <d3d9.h>

#include "graphics/DirectX9.h"

// D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, 28 bytes.
struct ScreenVertexTex {
    enum { FVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1 };
    float x, y, z, rhw;
    D3DCOLOR diffuse;
    float u, v;
};

// D3DFVF_XYZRHW | D3DFVF_DIFFUSE, 20 bytes.
struct ScreenVertexColor {
    enum { FVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE };
    float x, y, z, rhw;
    D3DCOLOR diffuse;
};

static_assert(sizeof(ScreenVertexTex) == 28, "ScreenVertexTex is the 28-byte record of its format");
static_assert(sizeof(ScreenVertexColor) == 20, "ScreenVertexColor is the 20-byte record of its format");

// Vertices used by count primitives of the type; 0 for an unknown type.
uint32_t ScreenVertexCount(D3DPRIMITIVETYPE type, uint32_t count);
// Back-buffer width / 640 of the current present parameters.
float ScreenScale();

// Scales the caller's vertices in place (every caller fills them anew before
// each draw) and draws them with DrawPrimitiveUP; returns the device's
// result. The caller has set the vertex format and the stage-0 texture.
template <typename Vertex>
HRESULT DrawScreenPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t count, Vertex* vertices, uint32_t stride) {
    const uint32_t used = ScreenVertexCount(type, count);
    const float scale = ScreenScale();
    for (uint32_t i = 0; i < used; ++i) {
        vertices[i].x *= scale;
        vertices[i].y *= scale;
    }
    IDirect3DDevice9* device = DirectX9::GetDevice();
    if (device == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    return device->DrawPrimitiveUP(type, count, vertices, stride);
}
