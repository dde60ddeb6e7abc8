#pragma once
// The dancing inset of the match: the stage and the two hosts are rendered
// into a 1024 x 1024 texture every drawn frame and shown as two slices along
// the left and right edges of the screen, fading towards the middle. Only
// the columns of the texture that the slices sample are drawn.
//
// The texture, its depth surface and the reference to the back buffer live
// in the device's default pool, so the inset gives them up before a device
// reset and makes them again after it.
#include <d3d9.h>

#include "actors/CharacterSystem.h"
#include "graphics/D3DSafeTexture.h"

class D3DXObject;
class D3DXToonShadedObject;

class Narration : public Character {
public:
    enum { kTextureSize = 1024 };

    // Throws the model layer's or the texture layer's message when a model
    // or the render target cannot be made.
    Narration();
    virtual ~Narration();

    virtual int Update() override;
    virtual int Draw() override;

    // The inset's depth surface (one inset at a time); null when none.
    static IDirect3DSurface9* DepthSurface();

    D3DSafeTexture RenderTexture;
    IDirect3DSurface9* RenderSurface;
    IDirect3DSurface9* BackBuffer;
    D3DXObject* StageModel;
    D3DXToonShadedObject* RillaDancer;
    D3DXToonShadedObject* SobelinDancer;

private:
    static void OnLostDevice(void* self);
    static void OnResetDevice(void* self);
    // Takes the back buffer, the texture's surface and the depth surface
    // where they are missing and the device can give them.
    void AcquireSurfaces();
    void ReleaseSurfaces();
    void RenderInset();
    void ShowSlices();
};
