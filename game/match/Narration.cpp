#include "match/Narration.h"

#include <d3dx9.h>

#include "AssetPaths.h"
#include "actors/GUI_Quad.h"
#include "graphics/D3DXObject.h"
#include "graphics/D3DXToonShadedObject.h"
#include "graphics/DirectX9.h"
#include "graphics/ScreenVertex.h"
#include "scenes/SceneView.h"

namespace {

const wchar_t kRillaModel[] = L".\\data\\graphics\\xfiles\\rilla_umauma.x";
const wchar_t kSobelinModel[] = L".\\data\\graphics\\xfiles\\sobelin_umauma.x";
const D3DCOLOR kInsetBackground = 0xFF010000;
// The dancers' animation runs at two thirds of the frame rate.
const double kFramesPerSecondOfDance = 1.5;

// There is never more than one inset, and its depth surface is the one
// resource that other drawing may find bound; hence one slot for the program.
IDirect3DSurface9* InsetDepthSurface = nullptr;

struct DancerPlace {
    float angle;
    D3DXVECTOR3 position;
};
const DancerPlace kRillaPlace = {0.25f, D3DXVECTOR3(0.6f, -0.05f, 0.9f)};
const DancerPlace kSobelinPlace = {-0.25f, D3DXVECTOR3(-0.6f, -0.05f, 0.9f)};

// The two slices of the texture along the screen's edges, opaque at the
// edge and transparent towards the middle.
const D3DCOLOR kOpaque = 0xFFFFFFFF;
const D3DCOLOR kClear = 0x00FFFFFF;
const ScreenVertexTex kLeftSlice[4] = {
    {0, 0, 0.4f, 1.0f, kOpaque, 0.2f, 0.0f},
    {120, 0, 0.4f, 1.0f, kClear, 0.3875f, 0.0f},
    {0, 480, 0.4f, 1.0f, kOpaque, 0.2f, 1.0f},
    {120, 480, 0.4f, 1.0f, kClear, 0.3875f, 1.0f},
};
const ScreenVertexTex kRightSlice[4] = {
    {520, 0, 0.4f, 1.0f, kClear, 0.6125f, 0.0f},
    {640, 0, 0.4f, 1.0f, kOpaque, 0.8f, 0.0f},
    {520, 480, 0.4f, 1.0f, kClear, 0.6125f, 1.0f},
    {640, 480, 0.4f, 1.0f, kOpaque, 0.8f, 1.0f},
};

// The columns of the texture that the slices sample, a texel of the filter's
// reach and one more on either side; the rest of the texture is never seen,
// so it is neither cleared nor drawn.
constexpr LONG kSampleMargin = 2;
RECT SampledColumns() {
    const float first = kLeftSlice[0].u * Narration::kTextureSize;
    const float last = kRightSlice[1].u * Narration::kTextureSize;
    return {static_cast<LONG>(first) - kSampleMargin, 0, static_cast<LONG>(last) + 1 + kSampleMargin,
            Narration::kTextureSize};
}

// Between the slices' inner ends nothing is sampled either: the depth there
// is cleared to the nearest value, so the models are not shaded there.
D3DRECT UnsampledMiddle() {
    const float left = kLeftSlice[1].u * Narration::kTextureSize;
    const float right = kRightSlice[0].u * Narration::kTextureSize;
    return {static_cast<LONG>(left) + 1 + kSampleMargin, 0, static_cast<LONG>(right) - kSampleMargin,
            Narration::kTextureSize};
}

void ReleaseSurface(IDirect3DSurface9** surface) {
    if (*surface != nullptr) {
        (*surface)->Release();
        *surface = nullptr;
    }
}

void PlaceDancer(D3DXToonShadedObject* dancer, const DancerPlace& place, double time) {
    D3DXMATRIX rotation, translation;
    D3DXMatrixRotationY(&rotation, place.angle);
    D3DXMatrixTranslation(&translation, place.position.x, place.position.y, place.position.z);
    D3DXMatrixMultiply(dancer->GetWorldMatrix(), &rotation, &translation);
    dancer->AdvanceTime(time);
    dancer->UpdateAnimationBlend();
    dancer->Draw();
}

}  // namespace

Narration::Narration()
    : RenderSurface(nullptr), BackBuffer(nullptr), StageModel(nullptr), RillaDancer(nullptr), SobelinDancer(nullptr) {
    Priority = 1.0f;
    IsOverlay = 1;
    try {
        IDirect3DDevice9* device = DirectX9::GetDevice();
        D3DSURFACE_DESC description = {};
        if (device != nullptr && SUCCEEDED(device->GetRenderTarget(0, &BackBuffer))) {
            BackBuffer->GetDesc(&description);
        }
        TheDirectX9.CreatePlaneTexture(kTextureSize, kTextureSize, 1, D3DUSAGE_RENDERTARGET, description.Format,
                                       D3DPOOL_DEFAULT, &RenderTexture);
        AcquireSurfaces();
        StageModel = new D3DXObject;
        StageModel->Load(AssetPaths::kStageModel);
        RillaDancer = new D3DXToonShadedObject;
        RillaDancer->Load(kRillaModel, nullptr);
        SobelinDancer = new D3DXToonShadedObject;
        SobelinDancer->Load(kSobelinModel, nullptr);
    } catch (...) {
        ReleaseSceneObject(SobelinDancer);
        ReleaseSceneObject(RillaDancer);
        ReleaseSceneObject(StageModel);
        ReleaseSurfaces();
        TheDirectX9.ReleaseTexture(&RenderTexture);
        // Not yet an actor anyone knows: leaving the list is no illegal delete.
        Life = 0;
        throw;
    }
    DirectX9::AddResetListener(OnLostDevice, OnResetDevice, this);
}

Narration::~Narration() {
    DirectX9::RemoveResetListener(OnLostDevice, OnResetDevice, this);
    ReleaseSceneObject(SobelinDancer);
    ReleaseSceneObject(RillaDancer);
    ReleaseSceneObject(StageModel);
    ReleaseSurface(&InsetDepthSurface);
    ReleaseSurface(&RenderSurface);
    TheDirectX9.ReleaseTexture(&RenderTexture);
    ReleaseSurface(&BackBuffer);
}

IDirect3DSurface9* Narration::DepthSurface() {
    return InsetDepthSurface;
}

int Narration::Update() {
    return 1;
}

int Narration::Draw() {
    if (RenderSurface == nullptr || BackBuffer == nullptr || InsetDepthSurface == nullptr) {
        return 1;
    }
    RenderInset();
    ShowSlices();
    return 1;
}

void Narration::RenderInset() {
    IDirect3DDevice9* device = DirectX9::GetDevice();
    const D3DXMATRIX view = *TheDirectX9.SafeGetTransform(D3DTS_VIEW);
    SetLookAtView(D3DXVECTOR3(0.0f, 1.0f, -1.7f), D3DXVECTOR3(0.0f, 0.65f, 1.7f));

    // The device's own depth surface goes back afterwards: a back buffer
    // larger than the inset's would otherwise be drawn with too small a one.
    IDirect3DSurface9* ownDepth = nullptr;
    device->GetDepthStencilSurface(&ownDepth);
    device->SetDepthStencilSurface(InsetDepthSurface);
    device->SetRenderTarget(0, RenderSurface);
    const RECT sampled = SampledColumns();
    const D3DRECT middle = UnsampledMiddle();
    const D3DRECT slices[2] = {{sampled.left, sampled.top, middle.x1, sampled.bottom},
                               {middle.x2, sampled.top, sampled.right, sampled.bottom}};
    device->Clear(2, slices, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kInsetBackground, 1.0f, 0);
    device->Clear(1, &middle, D3DCLEAR_ZBUFFER, kInsetBackground, 0.0f, 0);
    device->SetScissorRect(&sampled);
    TheDirectX9.SafeSetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    TheDirectX9.SafeSetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);

    // The stage stands still; the dancers follow the actor's frames, so the
    // dance keeps its speed whatever the draw divisor.
    StageModel->AdvanceTime(0.0);
    StageModel->UpdateAnimationBlend();
    StageModel->Draw();
    const double time = static_cast<double>(FrameCount) / kFramesPerSecondOfDance;
    PlaceDancer(RillaDancer, kRillaPlace, time);
    PlaceDancer(SobelinDancer, kSobelinPlace, time);

    TheDirectX9.SafeSetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
    device->SetRenderTarget(0, BackBuffer);
    device->SetDepthStencilSurface(ownDepth);
    ReleaseSurface(&ownDepth);
    TheDirectX9.SafeSetTransform(D3DTS_VIEW, &view);
}

void Narration::ShowSlices() {
    GUI_Quad::SetStates(&RenderTexture);
    for (const ScreenVertexTex* slice : {kLeftSlice, kRightSlice}) {
        ScreenVertexTex vertices[4] = {slice[0], slice[1], slice[2], slice[3]};
        DrawScreenPrimitiveUP<ScreenVertexTex>(D3DPT_TRIANGLESTRIP, 2, vertices, sizeof(ScreenVertexTex));
    }
}

void Narration::AcquireSurfaces() {
    IDirect3DDevice9* device = DirectX9::GetDevice();
    if (device == nullptr) return;
    if (BackBuffer == nullptr) device->GetRenderTarget(0, &BackBuffer);
    IDirect3DTexture9* texture = RenderTexture.GetTexture();
    if (RenderSurface == nullptr && texture != nullptr) texture->GetSurfaceLevel(0, &RenderSurface);
    if (InsetDepthSurface == nullptr) {
        device->CreateDepthStencilSurface(kTextureSize, kTextureSize, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, FALSE,
                                          &InsetDepthSurface, nullptr);
    }
}

void Narration::ReleaseSurfaces() {
    ReleaseSurface(&InsetDepthSurface);
    ReleaseSurface(&RenderSurface);
    ReleaseSurface(&BackBuffer);
}

void Narration::OnLostDevice(void* self) {
    static_cast<Narration*>(self)->ReleaseSurfaces();
}

void Narration::OnResetDevice(void* self) {
    static_cast<Narration*>(self)->AcquireSurfaces();
}
