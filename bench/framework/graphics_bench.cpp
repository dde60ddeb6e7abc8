// Prints what the graphics core costs on this machine's device:
//   graphics_bench [quads per frame = 1000] [frames = 200]
// a drawn frame of N textured screen quads (each filled, scaled and drawn on
// its own, as the widgets do), and N state changes through the cache, once
// reaching the device and once skipped as already set.
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <vector>

#include <windows.h>

#include "WindowsBench.h"
#include "graphics/D3DSafeTexture.h"
#include "graphics/DirectX9.h"
#include "graphics/ScreenVertex.h"

namespace {

void FillQuad(ScreenVertexTex* v, int i) {
    const float x = static_cast<float>((i * 37) % 600);
    const float y = static_cast<float>((i * 53) % 440);
    const float xs[] = {x, x + 40.0f, x, x + 40.0f};
    const float ys[] = {y, y, y + 40.0f, y + 40.0f};
    for (int k = 0; k < 4; ++k) {
        v[k] = {xs[k], ys[k], 0.0f, 1.0f, 0xFFFFFFFF, k % 2 == 0 ? 0.0f : 1.0f, k < 2 ? 0.0f : 1.0f};
    }
}

double QuadFrames(int quads, int frames, D3DSafeTexture* texture) {
    IDirect3DDevice9* device = DirectX9::GetDevice();
    return winbench::SecondsPerDrawnFrame(frames, [&] {
        device->SetFVF(ScreenVertexTex::FVF);
        TheDirectX9.SafeSetTexture(0, texture);
        ScreenVertexTex v[4];
        for (int i = 0; i < quads; ++i) {
            FillQuad(v, i);
            DrawScreenPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ScreenVertexTex));
        }
    });
}

// Seconds per call of n render-state sets; changing = every set differs from
// the cached value.
double StateSets(int n, bool changing) {
    const double start = winbench::Seconds();
    for (int i = 0; i < n; ++i) {
        const uint32_t value = changing ? static_cast<uint32_t>(i & 1) : 1u;
        TheDirectX9.SafeSetRenderState(D3DRS_FOGENABLE, value);
        TheDirectX9.SafeSetSamplerState(0, D3DSAMP_ADDRESSU, changing ? 1u + (i & 1) : 1u);
    }
    return (winbench::Seconds() - start) / (2.0 * n);
}

int Run(int quads, int frames) {
    HWND window = winbench::MakeWindow(L"KvGraphicsBench", L"graphics bench", 800, 600);
    TheDirectX9.Init(window, 800, 600, true, false);
    D3DSafeTexture texture;
    TheDirectX9.CreatePlaneTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
    TheDirectX9.SafeSetRenderState(D3DRS_LIGHTING, FALSE);
    QuadFrames(quads, 3, &texture);  // warm-up
    const double empty = QuadFrames(0, frames, &texture);
    const double full = QuadFrames(quads, frames, &texture);
    std::printf("frame of %d screen quads: %.3f ms (empty frame %.3f ms, %.2f us per quad)\n", quads,
                full * 1e3, empty * 1e3, quads > 0 ? (full - empty) * 1e6 / quads : 0.0);
    const int sets = quads * frames;
    std::printf("cached state set reaching the device: %.1f ns per call (%d calls)\n",
                StateSets(sets, true) * 1e9, 2 * sets);
    std::printf("cached state set skipped as unchanged: %.1f ns per call (%d calls)\n",
                StateSets(sets, false) * 1e9, 2 * sets);
    TheDirectX9.ReleaseTexture(&texture);
    TheDirectX9.Release();
    DestroyWindow(window);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int quads = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int frames = argc > 2 ? std::atoi(argv[2]) : 200;
    if (quads < 0 || frames <= 0) {
        std::fprintf(stderr, "usage: graphics_bench [quads per frame] [frames]\n");
        return 2;
    }
    try {
        return Run(quads, frames);
    } catch (const wchar_t* message) {
        std::fprintf(stderr, "%ls\n", message);
        return 1;
    }
}
