/*
 * Supplies the vertex count and the coordinate scale that drawing in the virtual screen needs.
 */
#include "graphics/ScreenVertex.h"

uint32_t ScreenVertexCount(D3DPRIMITIVETYPE type, uint32_t count) {
    switch (type) {
    case D3DPT_POINTLIST:
        return count;
    case D3DPT_LINELIST:
        return 2 * count;
    case D3DPT_LINESTRIP:
        return count + 1;
    case D3DPT_TRIANGLELIST:
        return 3 * count;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        // Neighbouring triangles share two vertices, so 4 triangles use 6.
        return count + 2;
    default:
        return 0;
    }
}

float ScreenScale() {
    const int width = static_cast<int>(TheDirectX9.GetPresentParameters()->BackBufferWidth);
    // A width of 1280 gives 2.0.
    return static_cast<float>(static_cast<double>(width) / 640.0);
}
