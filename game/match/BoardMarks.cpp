/*
 * Draws flat squares straight from four vertices in memory, without a vertex buffer. The square
 * calls set no state themselves, so they belong between Begin and End and rely on the vertex
 * format, world matrix and blend factors that Begin sets.
 */
#include "match/BoardMarks.h"

#include <d3dx9.h>

#include "graphics/DirectX9.h"

namespace BoardMarks {
namespace {

struct MarkVertex {
    enum { FVF = D3DFVF_XYZ | D3DFVF_DIFFUSE };
    float x, y, z;
    D3DCOLOR color;
};
static_assert(sizeof(MarkVertex) == 16, "a mark vertex is position and colour");

// Four strip vertices give two triangles; without a device nothing is drawn.
void DrawStrip(const MarkVertex (&vertices)[4]) {
    if (IDirect3DDevice9* device = DirectX9::GetDevice()) {
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, vertices, sizeof(MarkVertex));
    }
}

}  // namespace

void Begin() {
    TheDirectX9.SafeSetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    if (IDirect3DDevice9* device = DirectX9::GetDevice()) device->SetFVF(MarkVertex::FVF);
    TheDirectX9.SafeSetTexture(0, nullptr);
    TheDirectX9.SafeSetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    TheDirectX9.SafeSetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    // The corners are already world coordinates, so an earlier object's matrix must not move them.
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    TheDirectX9.SafeSetTransform(D3DTS_WORLD, &identity);
    TheDirectX9.SafeSetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    TheDirectX9.SafeSetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    TheDirectX9.SafeSetRenderState(D3DRS_LIGHTING, FALSE);
}

// Culling, vertex format, empty texture, identity world and blend factors stay as Begin set them.
void End() {
    TheDirectX9.SafeSetRenderState(D3DRS_LIGHTING, TRUE);
    TheDirectX9.SafeSetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    TheDirectX9.SafeSetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
}

// The first triangle winds clockwise seen from above (x right, z up), so it survives the culling:
// around the origin with h = 1 it runs (1, -1), (-1, -1), (1, 1).
void CellSquare(float x, float y, float z, float h, D3DCOLOR color) {
    const MarkVertex vertices[4] = {
        {x + h, y, z - h, color},
        {x - h, y, z - h, color},
        {x + h, y, z + h, color},
        {x - h, y, z + h, color},
    };
    DrawStrip(vertices);
}

void HandSquare(float x, float y, float z, float h, D3DCOLOR color) {
    const MarkVertex vertices[4] = {
        {x - h, y, z + h, color},
        {x + h, y, z + h, color},
        {x - h, y, z - h, color},
        {x + h, y, z - h, color},
    };
    DrawStrip(vertices);
}

}  // namespace BoardMarks
