/*
 * Draws a mesh container through a Direct3D effect and adds an outline draw to each subset. Load
 * has to run first: it creates the effect, without which drawing falls back to the base class, and
 * its shade texture decides whether a subset is shaded by the effect or by fixed-function states.
 * DrawMeshContainer sets the matrices once per container, and they stay in the effect for both
 * techniques. Shading and outlining change device states, so the loop sets the cull mode, colour
 * stage and texture factor again after each subset.
 */
#include "graphics/D3DXToonShadedObject.h"

#include "graphics/DirectX9.h"

namespace {

constexpr wchar_t EffectPath[] = L".\\data\\shaders\\toonshader.fx";
// Texture factor colours in ARGB order, both opaque: a dark red for skinned meshes, a near-black
// for rigid ones.
constexpr DWORD SkinnedOutline = 0xFF400000;
constexpr DWORD RigidOutline = 0xFF100505;

}  // namespace

D3DXToonShadedObject::D3DXToonShadedObject()
    : Effect(nullptr),
      EyeDirection(0.0f, 0.0f, -3.0f),
      LightDiffuse(1.0f, 1.0f, 1.0f, 1.0f),
      LightAmbient(0.0f, 0.0f, 0.0f, 0.0f),
      LightDirection(1.0f, -0.5f, 1.0f) {}

D3DXToonShadedObject::~D3DXToonShadedObject() {
    TheDirectX9.ReleaseTexture(&WhiteTexture);
    TheDirectX9.ReleaseTexture(&ShadeTexture);
    if (Effect) {
        Effect->Release();
        delete Effect;
        Effect = nullptr;
    }
}

// The added 1/64 moves from a column's left edge to its centre: material 3 gives 0.09375 +
// 0.015625 = 0.109375. Material 31 is the last one below 1, at 0.984375.
float D3DXToonShadedObject::MaterialU(DWORD material) {
    return static_cast<float>(material) / 32.0f + 0.015625f;
}

void D3DXToonShadedObject::Load(const wchar_t* model, const wchar_t* shadeTexture) {
    D3DXObject::Load(model);
    Effect = new D3DSafeEffect();
    Effect->CreateEffect(EffectPath);
    Effect->GetEffect()->OnResetDevice();
    if (!shadeTexture) return;
    TheDirectX9.CreateTexture(shadeTexture, &ShadeTexture);
    // Only Shade reads this texel, so it is made only alongside a shade texture.
    TheDirectX9.CreatePlaneTexture(1, 1, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &WhiteTexture);
    D3DLOCKED_RECT locked;
    if (SUCCEEDED(WhiteTexture.GetTexture()->LockRect(0, &locked, nullptr, 0))) {
        *static_cast<DWORD*>(locked.pBits) = 0xFFFFFFFF;
        WhiteTexture.GetTexture()->UnlockRect(0);
    }
}

template <class F>
void D3DXToonShadedObject::RunTechnique(ID3DXEffect* effect, const char* name, F eachPass) {
    effect->SetTechnique(effect->GetTechniqueByName(name));
    UINT passes = 0;
    effect->Begin(&passes, 0);
    for (UINT p = 0; p < passes; ++p) {
        effect->BeginPass(p);
        eachPass();
        effect->EndPass();
    }
    effect->End();
}

void D3DXToonShadedObject::DrawMeshContainer(HierarchyMeshContainer* c, HierarchyFrame* frame) {
    ID3DXEffect* effect = Effect ? Effect->GetEffect() : nullptr;
    if (!effect) {
        D3DXObject::DrawMeshContainer(c, frame);
        return;
    }
    const ProjectionParameters pp = TheDirectX9.GetProjectionParameters();
    const D3DPRESENT_PARAMETERS present = TheDirectX9.CopyPresentParameters();
    D3DXMATRIX projection;
    // The casts keep the fraction of the aspect ratio: 640 by 480 gives 1.333, where integer
    // division would give 1.
    D3DXMatrixPerspectiveFovLH(&projection, pp.FieldOfView,
                               static_cast<float>(present.BackBufferWidth) /
                                   static_cast<float>(present.BackBufferHeight),
                               pp.NearPlane, pp.FarPlane);
    const D3DXMATRIX view(*reinterpret_cast<const D3DXMATRIX*>(TheDirectX9.SafeGetTransform(D3DTS_VIEW)));
    D3DXMATRIX world;
    // SkinContainer leaves the vertices already in world space, so a frame matrix here would move
    // them twice.
    if (c->pSkinInfo) {
        SkinContainer(c);
        D3DXMatrixIdentity(&world);
    } else {
        world = frame->CombinedTransformationMatrix;
    }
    const D3DXMATRIX wvp = world * view * projection;
    effect->SetMatrix("MatrixWVP", &wvp);
    effect->SetMatrix("MatrixW", &world);
    ForEachSubset(c, [&](DWORD subset, DWORD material) {
        if (ShadeTexture.Entry) {
            Shade(effect, c, subset, material);
        } else {
            // The fixed-function draw takes its world matrix from the device, not from the effect.
            // For a skinned container SkinContainer has already set the identity.
            if (!c->pSkinInfo) TheDirectX9.SafeSetTransform(D3DTS_WORLD, &frame->CombinedTransformationMatrix);
            SetSubsetStates(c, material);
            c->MeshData.pMesh->DrawSubset(subset);
        }
        Outline(effect, c, subset);
        // Outline leaves culling reversed and stage 0 on a flat colour; without this reset the
        // next subset's fixed-function draw would inherit both.
        TheDirectX9.SafeSetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        TheDirectX9.SafeSetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        TheDirectX9.SafeSetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        TheDirectX9.SafeSetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFFFFFF);
    });
}

void D3DXToonShadedObject::Shade(ID3DXEffect* effect, HierarchyMeshContainer* c, DWORD subset, DWORD material) {
    // Only the material index is clamped; the subset keeps its own id for DrawSubset. With 4
    // materials, id 6 is drawn with material 3.
    const DWORD m = std::min(material, c->NumMaterials - 1);
    TheDirectX9.SafeSetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    TheDirectX9.SafeSetSamplerState(1, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    TheDirectX9.SafeSetSamplerState(1, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    effect->SetTechnique(effect->GetTechniqueByName("ShadeShader"));
    UINT passes = 0;
    effect->Begin(&passes, 0);
    effect->SetValue("LightDiffuseColor", &LightDiffuse, 16);
    effect->SetValue("LightAmbientColor", &LightAmbient, 16);
    // Normalises the member itself, so the stored vector changes: the initial (1, -0.5, 1) has
    // length 1.5 and becomes about (0.667, -0.333, 0.667).
    D3DXVec3Normalize(&LightDirection, &LightDirection);
    effect->SetValue("LightDirection", &LightDirection, 12);
    D3DXVec3Normalize(&EyeDirection, &EyeDirection);
    effect->SetValue("EyeDirection", &EyeDirection, 12);
    const D3DMATERIAL9& mat = c->pMaterials[m].MatD3D;
    IDirect3DTexture9* texture = c->Textures[m].Entry ? c->Textures[m].GetTexture() : WhiteTexture.GetTexture();
    const float u = MaterialU(m);
    for (UINT p = 0; p < passes; ++p) {
        effect->BeginPass(p);
        effect->SetTexture("ShadeTexture", ShadeTexture.GetTexture());
        effect->SetTexture("MeshTexture", texture);
        effect->SetValue("MaterialAmbientColor", &mat.Ambient, 16);
        effect->SetValue("MaterialDiffuseColor", &mat.Diffuse, 16);
        effect->SetValue("Material_U", &u, 4);
        // Parameters set after BeginPass reach the device only through CommitChanges, so it must
        // come before the draw.
        effect->CommitChanges();
        c->MeshData.pMesh->DrawSubset(subset);
        effect->EndPass();
    }
    effect->End();
}

void D3DXToonShadedObject::Outline(ID3DXEffect* effect, HierarchyMeshContainer* c, DWORD subset) {
    // Culling clockwise faces drops the front faces and leaves the back ones for the outline.
    TheDirectX9.SafeSetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    TheDirectX9.SafeSetTexture(0, nullptr);
    TheDirectX9.SafeSetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    TheDirectX9.SafeSetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    TheDirectX9.SafeSetRenderState(D3DRS_TEXTUREFACTOR, c->pSkinInfo ? SkinnedOutline : RigidOutline);
    RunTechnique(effect, "OutlineShader", [&] { c->MeshData.pMesh->DrawSubset(subset); });
}
