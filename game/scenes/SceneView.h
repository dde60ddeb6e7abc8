#pragma once
// The set-up the 3D scenes share: a white directional light, and a camera
// with the world at the origin, a grey material and frames cleared to white;
// and the letting go of the lights and models a scene made. What a scene
// sets stays in force for the next scene until that scene sets its own.
#include <d3dx9.h>

class D3DLight;

// Lighting on, and a white directional light with the given ambient level
// and direction in light. The pointer is stored before the light is made,
// so a failure leaves it to the caller's release.
void CreateSceneLight(D3DLight*& light, float ambient, const D3DVECTOR& direction);
// A 45-degree projection with the given depth range, a left-handed look-at
// camera from eye to target, the world at the origin, a grey material and a
// white clear.
void SetUpSceneView(float nearPlane, float farPlane, const D3DXVECTOR3& eye, const D3DXVECTOR3& target);
// The view that the logo and the title set up alike: a camera three units in
// front of the origin looking at it (near 0.5, far 5).
void SetUpFrontView();
// The view of a left-handed look-at camera from eye to target, up along y;
// SetLookAtView makes it the device's view.
D3DXMATRIX LookAtView(const D3DXVECTOR3& eye, const D3DXVECTOR3& target);
void SetLookAtView(const D3DXVECTOR3& eye, const D3DXVECTOR3& target);

// A light or model the scene made with new: released, deleted and the
// pointer cleared; nothing when there is none.
template <class Object>
void ReleaseSceneObject(Object*& object) {
    if (object == nullptr) return;
    object->Release();
    delete object;
    object = nullptr;
}
