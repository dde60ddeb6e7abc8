#pragma once
// The device state that every DirectX9 source file shares: one copy for the
// whole program.
#include <string>
#include <windows.h>
#include <d3d9.h>

#include "graphics/DirectX9.h"

namespace DirectX9Shared {

struct DeviceState {
    IDirect3D9* d3d;
    IDirect3DDevice9* device;
    D3DPRESENT_PARAMETERS present;
    ClearParameters clear;
    DirectX9::Platform platform;
    // A BeginRender succeeded and its EndRender has not run yet.
    bool inScene;
    // Holders were told the device is lost and not yet that it was reset.
    bool resourcesLost;
    // A save asked for outside a frame, written before the next Present.
    std::wstring pendingSave;
};

DeviceState& State();

}  // namespace DirectX9Shared
