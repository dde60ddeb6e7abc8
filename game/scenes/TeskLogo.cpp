/*
 * Shows one picture for a fixed number of frames and then hands over to the next scene.
 * RunTeskLogoScene makes the object, which starts the fades by its own frame count and kills
 * itself; its destructor notifies OnFinished, which sets TeskLogoSceneState to 2. The next step
 * sees the 2, puts the state back to 0 and returns false.
 */
#include "scenes/TeskLogo.h"

#include "SceneSteps.h"
#include <d3dx9.h>

#include "graphics/DirectX9.h"
#include "graphics/ScreenVertex.h"
#include "scenes/Fade.h"
#include "scenes/SceneView.h"

int TeskLogoSceneState = 0;

namespace {

const wchar_t kLogoPath[] = L".\\data\\graphics\\tesk.tga";
constexpr D3DCOLOR kOpaqueWhite = 0xFFFFFFFF;
constexpr int kNotifyFinished = -1;

void SetUpView() {
    TheDirectX9.SafeSetRenderState(D3DRS_LIGHTING, FALSE);
    SetUpFrontView();
}

}  // namespace

TeskLogo::TeskLogo() {
    AddListener(OnFinished);
    try {
        TheDirectX9.CreateTexture(kLogoPath, &Texture);
    } catch (...) {
        // Dead before it lived: the actor list lets it go without a warning,
        // and the step goes on to the title.
        Kill();
        throw;
    }
    // Comes after the load because the destructor does not run when a constructor throws: a failed
    // load leaves the lighting state untouched.
    SetUpView();
}

TeskLogo::~TeskLogo() {
    TheDirectX9.SafeSetRenderState(D3DRS_LIGHTING, TRUE);
    TheDirectX9.ReleaseTexture(&Texture);
    ClearParameters clear;
    TheDirectX9.SetClearParameters(clear);
    Notify(kNotifyFinished);
}

int TeskLogo::Update() {
    if (FrameCount == kFadeInFrame) new FadeIn(kFadeFrames);
    // The 60 frames from 150 on are frames 150 to 209, so the kill below falls on the last of
    // them.
    if (FrameCount == kFadeOutFrame) new FadeWhiteOut(kFadeFrames);
    if (FrameCount == kLastFrame) {
        new FadeWhiteIn(kFadeFrames);
        Kill();
    }
    return 1;
}

// A 384 x 96 picture in the middle of the virtual screen.
int TeskLogo::Draw() {
    TheDirectX9.SafeSetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    TheDirectX9.SafeSetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    TheDirectX9.SafeSetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    ScreenVertexTex vertices[4] = {
        {128.0f, 192.0f, 0.0f, 1.0f, kOpaqueWhite, 0.0f, 0.0f},
        {512.0f, 192.0f, 0.0f, 1.0f, kOpaqueWhite, 1.0f, 0.0f},
        {128.0f, 288.0f, 0.0f, 1.0f, kOpaqueWhite, 0.0f, 1.0f},
        {512.0f, 288.0f, 0.0f, 1.0f, kOpaqueWhite, 1.0f, 1.0f},
    };
    TheDirectX9.GetDevice()->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    TheDirectX9.SafeSetTexture(0, &Texture);
    DrawScreenPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, vertices, sizeof(ScreenVertexTex));
    return 1;
}

bool TeskLogo::OnFinished(int result) {
    if (result == kNotifyFinished) TeskLogoSceneState = 2;
    return true;
}

// A logo that cannot be shown is reported once; the title follows.
bool RunTeskLogoScene() {
    if (TeskLogoSceneState == 0) {
        try {
            new TeskLogo;
        } catch (...) {
            // The next call then ends the scene instead of trying the load again.
            TeskLogoSceneState = 2;
            throw;
        }
        TeskLogoSceneState = 1;
        return true;
    }
    if (TeskLogoSceneState == 2) {
        // With the state back at 0 another call would show the logo again, so the caller has to
        // move on after false.
        TeskLogoSceneState = 0;
        return false;
    }
    return true;
}
