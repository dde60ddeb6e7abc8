#include "scenes/SceneView.h"

#include <d3dx9.h>

#include "graphics/DirectX9.h"

namespace {

constexpr D3DCOLOR kOpaqueWhite = 0xFFFFFFFF;

}  // namespace

void SetUpFrontView() {
    float fieldOfView = 0.7853982f;
    float nearPlane = 0.5f;
    float farPlane = 5.0f;
    TheDirectX9.SetProjection(&fieldOfView, &nearPlane, &farPlane);
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    TheDirectX9.SafeSetTransform(D3DTS_WORLD, &world);
    D3DMATERIAL9 material = {};
    material.Diffuse = {0.5f, 0.5f, 0.5f, 1.0f};
    material.Ambient = {0.7f, 0.7f, 0.7f, 0.0f};
    TheDirectX9.SafeSetMaterial(&material);
    D3DXVECTOR3 eye(0.0f, 0.0f, -3.0f);
    D3DXVECTOR3 target(0.0f, 0.0f, 0.0f);
    D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &target, &up);
    TheDirectX9.SafeSetTransform(D3DTS_VIEW, &view);
    ClearParameters clear;
    clear.Color = kOpaqueWhite;
    TheDirectX9.SetClearParameters(clear);
}
