#include "graphics/D3DLight.h"

#include <algorithm>

#include "graphics/DirectX9.h"

namespace {

// Made before the entry point and so destroyed after GameMain, whose
// teardown gives back its last lights (a function-local static, first made
// after GameMain, would be gone by then).
std::vector<D3DLight*> TheRegistry;

std::vector<D3DLight*>& Registry() {
    return TheRegistry;
}

IDirect3DDevice9* Device() {
    return DirectX9::GetDevice();
}

// Lights live in no pool: nothing to let go before a reset.
void KeepLights(void*) {}

void RestoreLights(void*) {
    D3DLight::RestoreAll();
}

// Before the entry point, so that lights are set again before any holder's
// listener runs.
const bool RegisteredForResets =
    (DirectX9::AddResetListener(KeepLights, RestoreLights, nullptr, DirectX9::ResetRank::Lights), true);

}  // namespace

D3DLight::D3DLight() : index_(NOT_CREATED), light_(), enabled_(0) {
    Registry().push_back(this);
}

D3DLight::~D3DLight() {
    // Owners release first; a failure here has nobody left to report to.
    if (index_ != NOT_CREATED && Device() != nullptr) {
        // Off can throw, which a destructor must not, hence the direct call.
        Device()->LightEnable(static_cast<DWORD>(index_), FALSE);
    }
    index_ = NOT_CREATED;
    auto& registry = Registry();
    registry.erase(std::remove(registry.begin(), registry.end(), this), registry.end());
}

void D3DLight::Create(D3DLIGHT9 light) {
    if (index_ != NOT_CREATED) {
        throw L"Failed D3DLight::Create D3DLight must be Released!!";
    }
    auto& registry = Registry();
    // Created lights come first in ascending order, so the first position that differs from its
    // index is free: with 0, 1 and 3 taken, position 2 holds 3 and the new light gets 2.
    std::sort(registry.begin(), registry.end(), D3DLightIndexLess());
    int32_t index = 0;
    while (static_cast<size_t>(index) < registry.size() && registry[index]->index_ == index) {
        ++index;
    }
    light_ = light;
    if (Device() == nullptr || FAILED(Device()->SetLight(static_cast<DWORD>(index), &light_))) {
        throw L"Failed D3DLight::Create SetLight";
    }
    // Set only once SetLight has worked, so until then a failure leaves the light not created.
    index_ = index;
    On();
}

void D3DLight::On() {
    if (index_ == NOT_CREATED) {
        throw L"Failed D3DLight::Create D3DLight is not created!!";
    }
    if (Device() == nullptr || FAILED(Device()->LightEnable(static_cast<DWORD>(index_), TRUE))) {
        throw L"Failed D3DLight::On LightEnable";
    }
    enabled_ = 1;
}

void D3DLight::Off() {
    if (index_ == NOT_CREATED) {
        return;
    }
    if (Device() == nullptr || FAILED(Device()->LightEnable(static_cast<DWORD>(index_), FALSE))) {
        throw L"Failed D3DLight::Off LightEnable";
    }
    enabled_ = 0;
}

void D3DLight::Release() {
    // If Off throws, the index stays taken.
    Off();
    index_ = NOT_CREATED;
}

void D3DLight::RestoreAll() {
    for (D3DLight* light : Registry()) {
        if (light->index_ == NOT_CREATED) {
            continue;
        }
        const DWORD index = static_cast<DWORD>(light->index_);
        if (FAILED(Device()->SetLight(index, &light->light_))) {
            throw L"Failed D3DLight::RestoreAll SetLight";
        }
        if (FAILED(Device()->LightEnable(index, light->enabled_ ? TRUE : FALSE))) {
            throw L"Failed D3DLight::Off LightEnable";
        }
    }
}

const std::vector<D3DLight*>& D3DLight::Lights() {
    return Registry();
}
