#pragma once
// A model drawn toon-shaded with the shared effect .\data\shaders\toonshader.fx:
// every subset is drawn once shaded and once more as an outline. With a
// shade (ramp) texture the shading is the effect's "ShadeShader"; without
// one it is the plain fixed-function draw. The outline is always the
// effect's "OutlineShader", coloured by the texture factor.
#include "graphics/D3DSafeEffect.h"
#include "graphics/D3DSafeTexture.h"
#include "graphics/D3DXObject.h"

class D3DXToonShadedObject : public D3DXObject {
public:
    D3DXToonShadedObject();
    ~D3DXToonShadedObject() override;

    // shadeTexture may be null: no shading technique, only the outline.
    void Load(const wchar_t* model, const wchar_t* shadeTexture);

    // Material m's column in the shade ramp: (m + 0.5) / 32.
    static float MaterialU(DWORD material);

    D3DSafeEffect* Effect;
    D3DSafeTexture ShadeTexture;
    D3DSafeTexture WhiteTexture;
    D3DXVECTOR3 EyeDirection;
    D3DXVECTOR4 LightDiffuse;
    D3DXVECTOR4 LightAmbient;
    D3DXVECTOR3 LightDirection;

protected:
    void DrawMeshContainer(HierarchyMeshContainer* container, HierarchyFrame* frame) override;

private:
    void Shade(ID3DXEffect* effect, HierarchyMeshContainer* container, DWORD subset, DWORD material);
    void Outline(ID3DXEffect* effect, HierarchyMeshContainer* container, DWORD subset);
    template <class F>
    static void RunTechnique(ID3DXEffect* effect, const char* name, F eachPass);
};
