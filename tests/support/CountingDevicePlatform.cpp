/*
 * Puts a function table in place of the device wrapper's own, so that a test can count Direct3D
 * calls by name and answer some of them itself. The entries are free functions with no context
 * argument, so they find the installed object through one file-level pointer. Each entry counts
 * first, then asks the test's function if that service offers one, and otherwise calls the system
 * table. Device calls through this table are valid only between the object's constructor and
 * destructor.
 */
#include "CountingDevicePlatform.h"

namespace gfxtest {

namespace {

CountingDevicePlatform* ActiveLayer = nullptr;
// Forwarded calls go to the system table, not to previous_, so a table that was installed before
// the layer is bypassed while the layer lives.
const DirectX9::Platform kSystem = DirectX9::SystemPlatform();

// The count goes up before a fake runs, so a fake that reads Count for its own service already
// sees the current call. ActiveLayer is used without a null check, and the name must be spelled as
// tests pass it to Count.
CountingDevicePlatform& L(const char* name) {
    ActiveLayer->Bump(name);
    return *ActiveLayer;
}

IDirect3D9* Create(UINT sdk) {
    auto& layer = L("create");
    // A pointer has no kForward value, so the presence of the function decides: a fake that
    // returns null is a failed creation handed to the caller, not a request to forward.
    IDirect3D9* made = layer.create ? layer.create(sdk) : nullptr;
    return layer.create ? made : kSystem.create(sdk);
}
HRESULT GetDeviceCaps(IDirect3D9* d3d, UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) {
    auto& layer = L("getDeviceCaps");
    // No fake and a fake that returns kForward end in the same path. kForward is S_FALSE (1), so
    // D3D_OK (0) and the error codes replace the system call, while S_FALSE itself cannot be
    // handed to the caller from a fake. A fake that answers D3D_OK has to fill caps itself.
    const HRESULT answer = layer.getDeviceCaps ? layer.getDeviceCaps(type, caps) : CountingDevicePlatform::kForward;
    return answer != CountingDevicePlatform::kForward ? answer : kSystem.getDeviceCaps(d3d, adapter, type, caps);
}
HRESULT GetAdapterDisplayMode(IDirect3D9* d3d, UINT adapter, D3DDISPLAYMODE* mode) {
    L("getAdapterDisplayMode");
    return kSystem.getAdapterDisplayMode(d3d, adapter, mode);
}
HRESULT CheckDeviceFormat(IDirect3D9* d3d, UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                          D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) {
    L("checkDeviceFormat");
    return kSystem.checkDeviceFormat(d3d, adapter, type, adapterFormat, usage, resourceType, checkFormat);
}
HRESULT CheckDepthStencilMatch(IDirect3D9* d3d, UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                               D3DFORMAT targetFormat, D3DFORMAT depthFormat) {
    L("checkDepthStencilMatch");
    return kSystem.checkDepthStencilMatch(d3d, adapter, type, adapterFormat, targetFormat, depthFormat);
}
HRESULT CreateDevice(IDirect3D9* d3d, UINT adapter, D3DDEVTYPE type, HWND focus, DWORD flags,
                     D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) {
    auto& layer = L("createDevice");
    // The fake gets the same parameters pointer as the system call, so values it changes before it
    // returns kForward take effect. It is not given the device pointer, so its own answer leaves
    // *device as the caller set it.
    const HRESULT answer = layer.createDevice ? layer.createDevice(type, flags, parameters) : CountingDevicePlatform::kForward;
    return answer != CountingDevicePlatform::kForward ? answer : kSystem.createDevice(d3d, adapter, type, focus, flags, parameters, device);
}
HRESULT TestCooperativeLevel(IDirect3DDevice9* device) {
    auto& layer = L("testCooperativeLevel");
    const HRESULT answer = layer.testCooperativeLevel ? layer.testCooperativeLevel() : CountingDevicePlatform::kForward;
    return answer != CountingDevicePlatform::kForward ? answer : kSystem.testCooperativeLevel(device);
}
HRESULT Reset(IDirect3DDevice9* device, D3DPRESENT_PARAMETERS* parameters) {
    auto& layer = L("reset");
    const HRESULT answer = layer.reset ? layer.reset(parameters) : CountingDevicePlatform::kForward;
    return answer != CountingDevicePlatform::kForward ? answer : kSystem.reset(device, parameters);
}
HRESULT Clear(IDirect3DDevice9* device, DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
              DWORD stencil) {
    L("clear");
    return kSystem.clear(device, count, rects, flags, color, z, stencil);
}
HRESULT BeginScene(IDirect3DDevice9* device) {
    L("beginScene");
    return kSystem.beginScene(device);
}
HRESULT EndScene(IDirect3DDevice9* device) {
    L("endScene");
    return kSystem.endScene(device);
}
HRESULT Present(IDirect3DDevice9* device) {
    auto& layer = L("present");
    const HRESULT answer = layer.present ? layer.present() : CountingDevicePlatform::kForward;
    return answer != CountingDevicePlatform::kForward ? answer : kSystem.present(device);
}
HRESULT SetRenderState(IDirect3DDevice9* device, D3DRENDERSTATETYPE state, DWORD value) {
    L("setRenderState");
    return kSystem.setRenderState(device, state, value);
}
HRESULT SetTextureStageState(IDirect3DDevice9* device, DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    L("setTextureStageState");
    return kSystem.setTextureStageState(device, stage, type, value);
}
HRESULT SetSamplerState(IDirect3DDevice9* device, DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    L("setSamplerState");
    return kSystem.setSamplerState(device, sampler, type, value);
}
HRESULT SetTransform(IDirect3DDevice9* device, D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    L("setTransform");
    return kSystem.setTransform(device, state, matrix);
}
HRESULT SetMaterial(IDirect3DDevice9* device, const D3DMATERIAL9* material) {
    auto& layer = L("setMaterial");
    const HRESULT answer = layer.setMaterial ? layer.setMaterial(material) : CountingDevicePlatform::kForward;
    return answer != CountingDevicePlatform::kForward ? answer : kSystem.setMaterial(device, material);
}
HRESULT SetTexture(IDirect3DDevice9* device, DWORD stage, IDirect3DBaseTexture9* texture) {
    L("setTexture");
    return kSystem.setTexture(device, stage, texture);
}
int MessageBoxRecorder(HWND, const wchar_t* text, const wchar_t* caption, UINT) {
    // Text and caption are copied into strings, so neither may be null and both outlive the
    // caller's buffers. The immediate IDOK keeps a run from waiting for a click.
    L("messageBox").boxes.push_back({text, caption});
    return IDOK;
}

// The entries are matched to the table's members by position. TestCooperativeLevel, BeginScene,
// EndScene and Present share one signature, so swapping them would still compile.
constexpr DirectX9::Platform kCounting = {
    Create,        GetDeviceCaps,  GetAdapterDisplayMode, CheckDeviceFormat,    CheckDepthStencilMatch,
    CreateDevice,  TestCooperativeLevel, Reset,           Clear,                BeginScene,
    EndScene,      Present,        SetRenderState,        SetTextureStageState, SetSamplerState,
    SetTransform,  SetMaterial,    SetTexture,            MessageBoxRecorder,
};

}  // namespace

CountingDevicePlatform::CountingDevicePlatform() {
    // Set before the table goes in, so that no entry can run without a layer to count on.
    ActiveLayer = this;
    previous_ = DirectX9::SetPlatform(kCounting);
}

CountingDevicePlatform::~CountingDevicePlatform() {
    DirectX9::SetPlatform(previous_);
    // Cleared last, for the same reason. It goes to null and not to an earlier layer, which is why
    // two layers must not overlap.
    ActiveLayer = nullptr;
}

int CountingDevicePlatform::Count(const std::string& name) const {
    // A lookup with find adds no entry, and a service not called since the last reset counts as 0.
    auto it = counts_.find(name);
    return it == counts_.end() ? 0 : it->second;
}

void CountingDevicePlatform::ResetCounts() {
    // Only the counts go: the fakes and the recorded boxes stay.
    counts_.clear();
}

CountingDevicePlatform* CountingDevicePlatform::Active() {
    return ActiveLayer;
}

void CountingDevicePlatform::Bump(const char* name) {
    ++counts_[name];
}

}  // namespace gfxtest
