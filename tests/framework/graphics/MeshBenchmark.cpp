// Cost per frame of one character-sized model (about 2000 vertices, 30
// bones): animating, skinning and drawing it, plain and with the toon
// outline. Run under Wine + Xvfb: framework_mesh_benchmark [frames]
#include "GraphicsTestSupport.h"
#include "TestModels.h"
#include "WindowsBench.h"

#include "graphics/D3DXObject.h"
#include "graphics/D3DXToonShadedObject.h"
#include "graphics/DirectX9.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>
#include <windows.h>

namespace {

// Milliseconds per frame of work() over whole frames (begin, work, present).
double PerFrame(int frames, const std::function<void(int)>& work) {
    const double start = winbench::Seconds();
    for (int f = 0; f < frames; ++f) {
        TheDirectX9.BeginRender();
        work(f);
        TheDirectX9.EndRender();
    }
    // Seconds for the whole run become milliseconds for one frame: 1.5 s over 300 frames gives 5
    // ms.
    return (winbench::Seconds() - start) * 1000.0 / frames;
}

// Milliseconds per call of work() alone, outside any frame.
double PerCall(int calls, const std::function<void(int)>& work) {
    const double start = winbench::Seconds();
    for (int i = 0; i < calls; ++i) work(i);
    return (winbench::Seconds() - start) * 1000.0 / calls;
}

// Serves the plain and the toon object alike. Frames count as sixtieths of a second, so frame 90
// is time 1.5, and the division is by 60.0 to keep the fraction. The time is set before the blend
// is updated, and each series of measurements starts again at time 0.
template <class Object>
void Step(Object& model, int frame) {
    model.AdvanceTime(frame / 60.0);
    model.UpdateAnimationBlend();
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 300;
    TestModels::ColumnOptions character;
    character.Rows = 499;  // 500 rings of 4: 2000 vertices
    character.Bones = 30;
    if (!TestModels::Write(L"benchmark_character.x", TestModels::Column(character))) return 1;
    // Copied from character so that it keeps the 499 rows and thus the vertex count. Without bones
    // and animation, the difference from the skinned runs comes from animating and skinning.
    TestModels::ColumnOptions rigid = character;
    rigid.Bones = 0;
    rigid.Animated = false;
    if (!TestModels::Write(L"benchmark_rigid.x", TestModels::Column(rigid))) return 1;
    try {
        // Declared before the models, so it is destroyed after them and they can still release
        // their device resources.
        gfxtest::TestDevice device(640, 480);
        const D3DXVECTOR3 eye(0.0f, 1.0f, -5.0f), target(0.0f, 1.0f, 0.0f), up(0.0f, 1.0f, 0.0f);
        D3DXMATRIX view;
        D3DXMatrixLookAtLH(&view, &eye, &target, &up);
        TheDirectX9.SafeSetTransform(D3DTS_VIEW, &view);
        TheDirectX9.SafeSetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);

        D3DXObject plain;
        plain.Load(L"benchmark_character.x");
        D3DXToonShadedObject toon;
        toon.Load(L"benchmark_character.x", nullptr);
        // Measured outside any frame, so clearing, drawing and presenting don't count.
        const double animate = PerCall(frames, [&](int f) { Step(plain, f); });
        // The cost of clear and present alone. It is subtracted from the frame figures below: 3.0
        // ms drawn against 1.0 ms empty prints as 2.0 ms over the empty frame.
        const double empty = PerFrame(frames, [](int) {});
        const double drawn = PerFrame(frames, [&](int f) {
            Step(plain, f);
            plain.Draw();
        });
        const double outlined = PerFrame(frames, [&](int f) {
            Step(toon, f);
            toon.Draw();
        });
        double inDraw = 0.0;
        // The returned frame time is dropped on purpose; only the seconds summed around Draw
        // matter here, and they are divided by frames when printed.
        PerFrame(frames, [&](int f) {
            Step(plain, f);
            const double t = winbench::Seconds();
            plain.Draw();
            inDraw += winbench::Seconds() - t;
        });
        // Relies on the layout of the generated model, where the first child of the root frame
        // carries the mesh. Another model would need a search through its frames.
        auto* skinned = static_cast<HierarchyMeshContainer*>(plain.FrameRoot->pFrameFirstChild->pMeshContainer);
        // Stays -1 when the container has no built skin, so a printed -1.000 ms means not
        // measured.
        double skinOnly = -1.0;
        if (skinned && skinned->Skin && skinned->Skin->IsBuilt()) {
            // Plain memory in place of the vertex buffers, so that locking stays out of the
            // figure. The size is vertices times stride: 2000 vertices of 32 bytes would need
            // 64000. The contents are zeros, while the bone matrices are those the last Step left
            // behind.
            std::vector<BYTE> src(skinned->SourceMesh->GetNumVertices() *
                                  D3DXGetFVFVertexSize(skinned->SourceMesh->GetFVF()));
            std::vector<BYTE> dst(src.size());
            skinOnly = PerCall(frames, [&](int) { skinned->Skin->Apply(plain.BoneMatrices, src.data(), dst.data()); });
        }
        D3DXObject still;
        still.Load(L"benchmark_rigid.x");
        const double rigidDrawn = PerFrame(frames, [&](int f) {
            // Stepped like the others although it has no animation, so that each series makes the
            // same calls per frame.
            Step(still, f);
            still.Draw();
        });
        const double rigidTwice = PerFrame(frames, [&](int f) {
            Step(still, f);
            still.Draw();
            still.Draw();
        });
        D3DXToonShadedObject stillToon;
        stillToon.Load(L"benchmark_rigid.x", nullptr);
        const double rigidOutlined = PerFrame(frames, [&](int f) {
            Step(stillToon, f);
            stillToon.Draw();
        });
        // The models are released by hand inside the try block, while the device still exists.
        stillToon.Release();
        std::printf("character: 2000 vertices, 30 bones, %d frames\n", frames);
        std::printf("animate (advance time + blend + frame matrices): %.3f ms\n", animate);
        std::printf("empty frame (clear + present):                   %.3f ms\n", empty);
        std::printf("animate + skin + draw:                           %.3f ms (%.3f ms over the empty frame)\n",
                    drawn, drawn - empty);
        std::printf("animate + skin + draw + outline:                 %.3f ms (%.3f ms over the empty frame)\n",
                    outlined, outlined - empty);
        std::printf("same mesh unskinned, drawn:                     %.3f ms (%.3f ms over the empty frame)\n",
                    rigidDrawn, rigidDrawn - empty);
        std::printf("same mesh unskinned, drawn and outlined:        %.3f ms (%.3f ms over the empty frame)\n",
                    rigidOutlined, rigidOutlined - empty);
        // The outline is a second draw of the mesh; this is what a second
        // plain draw costs for comparison.
        std::printf("same mesh unskinned, drawn twice:               %.3f ms (%.3f ms over the empty frame)\n",
                    rigidTwice, rigidTwice - empty);
        still.Release();
        std::printf("inside Draw (skin + lock + submit, no raster):   %.3f ms\n", inDraw * 1000.0 / frames);
        std::printf("skinning arithmetic alone:                       %.3f ms\n", skinOnly);
        plain.Release();
        toon.Release();
    } catch (const wchar_t* message) {
        // Failures in loading or drawing arrive as thrown wide strings, hence the wide print and
        // the exit code of 1.
        std::fwprintf(stderr, L"%ls\n", message);
        return 1;
    }
    return 0;
}
