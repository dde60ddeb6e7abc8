/*
 * Prepares the device for textured widget pictures and draws them as two-triangle strips. The
 * states are device-wide and Draw sets none itself, so SetStates has to run first, followed by
 * SetDepthStates where depth is wanted.
 */
#include "actors/GUI_Quad.h"

#include "graphics/DirectX9.h"
#include "graphics/ScreenVertex.h"

void GUI_Quad::SetStates(D3DSafeTexture* texture) {
    TheDirectX9.SafeSetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    TheDirectX9.SafeSetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    TheDirectX9.SafeSetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    TheDirectX9.SafeSetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    TheDirectX9.SafeSetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    if (IDirect3DDevice9* device = DirectX9::GetDevice()) device->SetFVF(ScreenVertexTex::FVF);
    TheDirectX9.SafeSetTexture(0, texture);
}

void GUI_Quad::SetDepthStates() {
    TheDirectX9.SafeSetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    TheDirectX9.SafeSetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
}

void GUI_Quad::Draw(const float* screen, const float* uv, float z) {
    const float left = screen[0], top = screen[1], right = screen[2], bottom = screen[3];
    // The order top-left, top-right, bottom-left, bottom-right makes a strip whose triangles face
    // clockwise, so the counter-clockwise culling keeps them as long as left < right and top <
    // bottom.
    ScreenVertexTex vertices[4] = {
        {left, top, z, 1.0f, 0xFFFFFFFF, uv[0], uv[1]},
        {right, top, z, 1.0f, 0xFFFFFFFF, uv[2], uv[1]},
        {left, bottom, z, 1.0f, 0xFFFFFFFF, uv[0], uv[3]},
        {right, bottom, z, 1.0f, 0xFFFFFFFF, uv[2], uv[3]},
    };
    DrawScreenPrimitiveUP<ScreenVertexTex>(D3DPT_TRIANGLESTRIP, 2, vertices, sizeof(ScreenVertexTex));
}
