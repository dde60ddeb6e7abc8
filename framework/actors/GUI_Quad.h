#pragma once
// Drawing of the widgets' textured quads in the 640 x 480 virtual screen.
class D3DSafeTexture;

class GUI_Quad {
public:
    // The states every widget picture is drawn with: alpha blending of the
    // source over the target, clamped texture addressing, counter-clockwise
    // culling; the textured screen-vertex format and the texture on stage 0.
    static void SetStates(D3DSafeTexture* texture);
    // Depth test and depth writes on: a window's panel keeps what lies in
    // front of it.
    static void SetDepthStates();
    // One quad: screen rectangle (left, top, right, bottom) in virtual units,
    // texture rectangle (uL, vT, uR, vB), depth z, opaque white.
    static void Draw(const float* screen, const float* uv, float z);
};
