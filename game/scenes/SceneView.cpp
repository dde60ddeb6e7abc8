/*
 * Puts the device into the state a 3D scene starts from: a directional light, projection, world,
 * material, camera and clear colour. Everything goes through the shared TheDirectX9, so a later
 * call replaces what an earlier one set. SetUpFrontView is SetUpSceneView with fixed numbers, and
 * the camera half can be moved alone through SetLookAtView.
 */
#include "scenes/SceneView.h"

#include "graphics/D3DLight.h"
#include "graphics/DirectX9.h"

namespace {

constexpr D3DCOLOR kOpaqueWhite = 0xFFFFFFFF;

}  // namespace

void CreateSceneLight(D3DLight*& light, float ambient, const D3DVECTOR& direction) {
    TheDirectX9.SafeSetRenderState(D3DRS_LIGHTING, TRUE);
    D3DLIGHT9 description = {};
    description.Type = D3DLIGHT_DIRECTIONAL;
    description.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
    description.Ambient = {ambient, ambient, ambient, 0.0f};
    description.Direction = direction;
    light = new D3DLight;
    light->Create(description);
}

void SetUpSceneView(float nearPlane, float farPlane, const D3DXVECTOR3& eye, const D3DXVECTOR3& target) {
    float fieldOfView = 0.7853982f;
    TheDirectX9.SetProjection(&fieldOfView, &nearPlane, &farPlane);
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    TheDirectX9.SafeSetTransform(D3DTS_WORLD, &world);
    D3DMATERIAL9 material = {};
    material.Diffuse = {0.5f, 0.5f, 0.5f, 1.0f};
    material.Ambient = {0.7f, 0.7f, 0.7f, 0.0f};
    TheDirectX9.SafeSetMaterial(&material);
    SetLookAtView(eye, target);
    ClearParameters clear;
    clear.Color = kOpaqueWhite;
    TheDirectX9.SetClearParameters(clear);
}

void SetUpFrontView() {
    // With the eye at z = -3 the depth range covers z from -2.5 to 2, so anything outside that is
    // clipped.
    SetUpSceneView(0.5f, 5.0f, D3DXVECTOR3(0.0f, 0.0f, -3.0f), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
}

D3DXMATRIX LookAtView(const D3DXVECTOR3& eye, const D3DXVECTOR3& target) {
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXMATRIX view;
    // Eye and target must differ in x or z: looking straight along up gives a zero cross product
    // and no usable view.
    D3DXMatrixLookAtLH(&view, &eye, &target, &up);
    return view;
}

void SetLookAtView(const D3DXVECTOR3& eye, const D3DXVECTOR3& target) {
    const D3DXMATRIX view = LookAtView(eye, target);
    TheDirectX9.SafeSetTransform(D3DTS_VIEW, &view);
}
