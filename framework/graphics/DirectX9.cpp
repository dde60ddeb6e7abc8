/*
 * Sets up the Direct3D 9 device and carries it through frames, losses and mode changes; its data
 * sits in the one DeviceState behind S(), not in the object. Init builds the present parameters,
 * tries device candidates, lets InitSafeSetState read the device's states and then applies
 * defaults through the cache, in that order. BeginRender decides whether a frame is drawn and
 * leaves inScene for EndRender. OnLostDevice and OnResetDevice bracket a Reset, for a lost device
 * as for ChangeScreenMode. resourcesLost stays set until a restore has run to its end, which makes
 * BeginRender try again.
 */
#include "graphics/DirectX9.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <d3dx9.h>

#include "graphics/DirectX9Shared.h"

DirectX9 TheDirectX9;

namespace {

// The System functions below are free functions because a COM method needs its object and cannot
// sit in a plain function pointer; each one forwards its arguments and hands the result back
// unchanged.
IDirect3D9* SystemCreate(UINT sdkVersion) {
    return Direct3DCreate9(sdkVersion);
}
HRESULT SystemGetDeviceCaps(IDirect3D9* d3d, UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) {
    return d3d->GetDeviceCaps(adapter, type, caps);
}
HRESULT SystemGetAdapterDisplayMode(IDirect3D9* d3d, UINT adapter, D3DDISPLAYMODE* mode) {
    return d3d->GetAdapterDisplayMode(adapter, mode);
}
HRESULT SystemCheckDeviceFormat(IDirect3D9* d3d, UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                DWORD usage, D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) {
    return d3d->CheckDeviceFormat(adapter, type, adapterFormat, usage, resourceType, checkFormat);
}
HRESULT SystemCheckDepthStencilMatch(IDirect3D9* d3d, UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                     D3DFORMAT targetFormat, D3DFORMAT depthFormat) {
    return d3d->CheckDepthStencilMatch(adapter, type, adapterFormat, targetFormat, depthFormat);
}
HRESULT SystemCreateDevice(IDirect3D9* d3d, UINT adapter, D3DDEVTYPE type, HWND focus, DWORD flags,
                           D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) {
    return d3d->CreateDevice(adapter, type, focus, flags, parameters, device);
}
HRESULT SystemTestCooperativeLevel(IDirect3DDevice9* device) {
    return device->TestCooperativeLevel();
}
HRESULT SystemReset(IDirect3DDevice9* device, D3DPRESENT_PARAMETERS* parameters) {
    return device->Reset(parameters);
}
HRESULT SystemClear(IDirect3DDevice9* device, DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color,
                    float z, DWORD stencil) {
    return device->Clear(count, rects, flags, color, z, stencil);
}
HRESULT SystemBeginScene(IDirect3DDevice9* device) {
    return device->BeginScene();
}
HRESULT SystemEndScene(IDirect3DDevice9* device) {
    return device->EndScene();
}
// Four nulls present the whole back buffer to the window named in the present parameters.
HRESULT SystemPresent(IDirect3DDevice9* device) {
    return device->Present(nullptr, nullptr, nullptr, nullptr);
}
HRESULT SystemSetRenderState(IDirect3DDevice9* device, D3DRENDERSTATETYPE state, DWORD value) {
    return device->SetRenderState(state, value);
}
HRESULT SystemSetTextureStageState(IDirect3DDevice9* device, DWORD stage, D3DTEXTURESTAGESTATETYPE type,
                                   DWORD value) {
    return device->SetTextureStageState(stage, type, value);
}
HRESULT SystemSetSamplerState(IDirect3DDevice9* device, DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    return device->SetSamplerState(sampler, type, value);
}
HRESULT SystemSetTransform(IDirect3DDevice9* device, D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    return device->SetTransform(state, matrix);
}
HRESULT SystemSetMaterial(IDirect3DDevice9* device, const D3DMATERIAL9* material) {
    return device->SetMaterial(material);
}
HRESULT SystemSetTexture(IDirect3DDevice9* device, DWORD stage, IDirect3DBaseTexture9* texture) {
    return device->SetTexture(stage, texture);
}

int SystemMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
    return MessageBoxW(owner, text, caption, type);
}

// The initialisers are positional and must follow the member order of Platform.
// testCooperativeLevel, beginScene, endScene and present have the same signature, so swapping two
// of them would still compile.
constexpr DirectX9::Platform kSystemPlatform = {
    SystemCreate,          SystemGetDeviceCaps,    SystemGetAdapterDisplayMode, SystemCheckDeviceFormat,
    SystemCheckDepthStencilMatch, SystemCreateDevice, SystemTestCooperativeLevel, SystemReset,
    SystemClear,           SystemBeginScene,       SystemEndScene,              SystemPresent,
    SystemSetRenderState,  SystemSetTextureStageState, SystemSetSamplerState,   SystemSetTransform,
    SystemSetMaterial,     SystemSetTexture,       SystemMessageBox,
};

// One registration. The two callbacks and the context together identify it for
// RemoveResetListener; the rank fixes its place in the list.
struct ResetListener {
    DirectX9::DeviceCallback onLost;
    DirectX9::DeviceCallback onReset;
    void* context;
    DirectX9::ResetRank rank;
    // Told of the loss and not yet of the reset.
    bool lost;
};

// A function-local static is built on first use, so a global object in another source file can
// register from its own constructor whatever the initialisation order.
std::vector<ResetListener>& ResetListeners() {
    static std::vector<ResetListener> listeners;
    return listeners;
}

constexpr wchar_t kWarningCaption[] = L"警告";
// Tells the player that DirectX 9 will run in software here and be very slow. Init shows it when
// the HAL caps query fails, then goes on.
constexpr wchar_t kSoftwareWarning[] =
    L"このマシンではDirectX9がソフトウェアで処理されます。非常に低速な処理となりゲームの進行に支障をきたすと思われます。";
// Tells the player that a 256-colour or 24-bit desktop may make DirectX fail to start, and advises
// a restart in 16-bit or 32-bit mode. Init goes on after this one too.
constexpr wchar_t kDisplayModeWarning[] =
    L"画面が256色モードや24bitモード等DirectXの初期化に失敗する可能性の高いモードになっています。"
    L"16bitもしくは32bitモードにしてから再起動することを強くお勧めします。";

constexpr D3DDEVTYPE kDeviceTypes[] = {D3DDEVTYPE_HAL, D3DDEVTYPE_REF};
// Ordered from hardware to software; CreateDeviceWithFallbacks refers to the last entry by its
// index 2. D3DCREATE_PUREDEVICE must stay out of these flags, because InitSafeSetState reads
// states back with Get calls that a pure device does not support.
constexpr DWORD kVertexProcessing[] = {D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DCREATE_MIXED_VERTEXPROCESSING,
                                       D3DCREATE_SOFTWARE_VERTEXPROCESSING};

struct DefaultRenderState {
    D3DRENDERSTATETYPE state;
    DWORD value;
};
// Applied by Init after the cache has read the device, so entries that already match cost no
// device call. The alpha test drops fully transparent pixels: with NOTEQUAL against 0, alpha 0
// fails and alpha 1 passes.
constexpr DefaultRenderState kDefaultRenderStates[] = {
    {D3DRS_CULLMODE, D3DCULL_CCW},          {D3DRS_FILLMODE, D3DFILL_SOLID},
    {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},    {D3DRS_ZENABLE, D3DZB_TRUE},
    {D3DRS_ALPHABLENDENABLE, TRUE},         {D3DRS_ALPHATESTENABLE, TRUE},
    {D3DRS_ALPHAFUNC, D3DCMP_NOTEQUAL},     {D3DRS_ALPHAREF, 0},
    {D3DRS_AMBIENT, 0x44444444},            {D3DRS_LIGHTING, TRUE},
};

constexpr DWORD kWindowedStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

DirectX9Shared::DeviceState& S() {
    return DirectX9Shared::State();
}

// Starts from the D24S8 depth format; Init or CreateDeviceWithFallbacks lowers it to D16. The back
// buffer takes the desktop's format, and IMMEDIATE presents without waiting for the vertical blank
// until ChangeScreenMode asks otherwise.
D3DPRESENT_PARAMETERS InitialPresentParameters(HWND window, uint32_t width, uint32_t height, bool windowed,
                                               D3DFORMAT displayFormat) {
    D3DPRESENT_PARAMETERS parameters = {};
    parameters.BackBufferWidth = width;
    parameters.BackBufferHeight = height;
    parameters.BackBufferFormat = displayFormat;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = window;
    parameters.Windowed = windowed ? TRUE : FALSE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    parameters.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return parameters;
}

// Two questions: whether the adapter offers D24S8 depth surfaces in this display mode, and whether
// such a surface works with the render target. displayFormat is passed as the target format too,
// because the back buffer is created with it.
bool Depth24Usable(D3DFORMAT displayFormat) {
    const auto& p = S().platform;
    return p.checkDeviceFormat(S().d3d, 0, D3DDEVTYPE_HAL, displayFormat, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                               D3DFMT_D24S8) == D3D_OK &&
           SUCCEEDED(p.checkDepthStencilMatch(S().d3d, 0, D3DDEVTYPE_HAL, displayFormat, displayFormat,
                                              D3DFMT_D24S8));
}

// Every candidate of one pass in order; true once a device exists.
bool TryCandidates(HWND window, size_t firstType, size_t firstProcessing) {
    // The device type is the outer loop, so the HAL modes are used up before the reference device
    // is tried. Starting at (0, 0) gives six candidates, at (0, 2) two, and at (1, 2) just the
    // reference device with software vertex processing.
    for (size_t type = firstType; type < sizeof(kDeviceTypes) / sizeof(kDeviceTypes[0]); ++type) {
        for (size_t mode = firstProcessing; mode < sizeof(kVertexProcessing) / sizeof(kVertexProcessing[0]);
             ++mode) {
            IDirect3DDevice9* device = nullptr;
            const HRESULT result =
                S().platform.createDevice(S().d3d, 0, kDeviceTypes[type], window,
                                          kVertexProcessing[mode] | D3DCREATE_MULTITHREADED, &S().present, &device);
            if (SUCCEEDED(result) && device != nullptr) {
                S().device = device;
                return true;
            }
        }
    }
    return false;
}

// Chooses where the candidate lists start from the caps, then runs them once with the depth format
// Init chose and once more with D16. Throws when neither pass yields a device.
void CreateDeviceWithFallbacks(HWND window) {
    D3DCAPS9 caps = {};
    size_t firstType = 0;
    size_t firstProcessing = 0;
    if (SUCCEEDED(S().platform.getDeviceCaps(S().d3d, 0, D3DDEVTYPE_HAL, &caps))) {
        // Below vertex shader 2.0 the hardware and mixed modes are skipped. A card reporting 1.1
        // therefore starts at index 2, software processing, but still on the HAL device.
        if (caps.VertexShaderVersion < D3DVS_VERSION(2, 0)) {
            firstProcessing = 2;
        }
    } else {
        if (FAILED(S().platform.getDeviceCaps(S().d3d, 0, D3DDEVTYPE_REF, &caps))) {
            throw L"Failed DirectX9::Init GetDeviceCaps";
        }
        firstType = 1;
        firstProcessing = 2;
    }
    if (TryCandidates(window, firstType, firstProcessing)) {
        return;
    }
    // The change is made in the shared parameters, not in a copy, so that later Resets use the
    // depth format the device was really created with.
    S().present.AutoDepthStencilFormat = D3DFMT_D16;
    if (!TryCandidates(window, firstType, firstProcessing)) {
        throw L"Failed DirectX9::Init CreateDevice";
    }
}

// Goes to the device directly for the back buffer, not through the Platform table. The surface
// from GetBackBuffer carries a reference that has to be given back before a throw, since an
// outstanding one would make a later Reset fail.
void SaveBackBuffer(const wchar_t* path) {
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(S().device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface)) || surface == nullptr) {
        throw L"Failed DirectX9::SaveScreen GetBackBuffer";
    }
    const HRESULT result = D3DXSaveSurfaceToFileW(path, D3DXIFF_BMP, surface, nullptr, nullptr);
    surface->Release();
    if (FAILED(result)) {
        throw L"Failed DirectX9::SaveScreen D3DXSaveSurfaceToFile";
    }
}

}  // namespace

namespace DirectX9Shared {

// Built on first use, so it can be called while other globals are being constructed;
// kSystemPlatform is a compile-time constant and is ready by then.
DeviceState& State() {
    static DeviceState state = {nullptr, nullptr, {}, ClearParameters(), kSystemPlatform, false, false, {}};
    return state;
}

}  // namespace DirectX9Shared

// Count 0 with null Rects clears the whole target, here to opaque black and the farthest depth.
// The stencil value has no effect while Flags lacks D3DCLEAR_STENCIL.
ClearParameters::ClearParameters()
    : Count(0), Rects(nullptr), Flags(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER), Color(0xFF000000), Z(1.0f),
      Stencil(0) {}

DirectX9::Platform DirectX9::SystemPlatform() {
    return kSystemPlatform;
}

// Takes effect with the next service call; an existing device and interface are kept. The returned
// table lets the caller put the earlier services back.
DirectX9::Platform DirectX9::SetPlatform(const Platform& platform) {
    const Platform previous = S().platform;
    S().platform = platform;
    return previous;
}

void DirectX9::AddResetListener(DeviceCallback onLost, DeviceCallback onReset, void* context, ResetRank rank) {
    auto& listeners = ResetListeners();
    // Inserts before the first listener of a higher rank, which keeps equal ranks in the order
    // they were added. With Textures, Holder, Holder in the list, a new Lights goes to index 1 and
    // a new Holder to the end.
    auto place = std::find_if(listeners.begin(), listeners.end(),
                              [rank](const ResetListener& listener) { return listener.rank > rank; });
    // One added while the device is lost is reset with the others.
    listeners.insert(place, {onLost, onReset, context, rank, S().resourcesLost});
}

void DirectX9::RemoveResetListener(DeviceCallback onLost, DeviceCallback onReset, void* context) {
    auto& listeners = ResetListeners();
    for (auto it = listeners.begin(); it != listeners.end(); ++it) {
        // The rank is not compared. One match is removed per call, so a listener added twice has
        // to be removed twice; no match leaves the list as it is.
        if (it->onLost == onLost && it->onReset == onReset && it->context == context) {
            listeners.erase(it);
            return;
        }
    }
}

DirectX9::DirectX9() : fieldOfView_(0.0f), nearPlane_(0.0f), farPlane_(0.0f), halfAngleTangent_(0.0f) {}

// The global object outlives GameMain, which releases the device.
DirectX9::~DirectX9() {}

void DirectX9::Init(HWND window, uint32_t width, uint32_t height, bool windowed, bool depth24) {
    // A failed earlier attempt may have left its interfaces behind.
    Release();
    S().inScene = false;
    S().resourcesLost = false;
    // Marks left from an earlier device are dropped, or the first restore on the new one would
    // call onReset for a loss that belonged to the old.
    for (ResetListener& listener : ResetListeners()) {
        listener.lost = false;
    }
    S().pendingSave.clear();
    S().d3d = S().platform.create(D3D_SDK_VERSION);
    if (S().d3d == nullptr) {
        throw L"Failed DirectX9::Init Direct3DCreate9";
    }
    D3DCAPS9 caps = {};
    if (FAILED(S().platform.getDeviceCaps(S().d3d, 0, D3DDEVTYPE_HAL, &caps))) {
        S().platform.messageBox(window, kSoftwareWarning, kWarningCaption, MB_OK);
    }
    D3DDISPLAYMODE mode = {};
    if (FAILED(S().platform.getAdapterDisplayMode(S().d3d, 0, &mode))) {
        throw L"Failed DirectX9::Init GetAdapterDisplayMode";
    }
    if (mode.Format == D3DFMT_R8G8B8 || mode.Format == D3DFMT_P8) {
        S().platform.messageBox(window, kDisplayModeWarning, kWarningCaption, MB_OK);
    }
    S().present = InitialPresentParameters(window, width, height, windowed, mode.Format);
    // D24S8 needs both the caller's wish and the adapter's support.
    if (!depth24 || !Depth24Usable(mode.Format)) {
        S().present.AutoDepthStencilFormat = D3DFMT_D16;
    }
    CreateDeviceWithFallbacks(window);
    CheckDeviceCaps();
    InitSafeSetState();
    // The vertex format is not part of the state cache, so it goes straight to the device.
    if (FAILED(S().device->SetFVF(0))) {
        throw L"Failed DirectX9::InitDevice SetFVF";
    }
    // InitSafeSetState has to come first: before it has marked the usable ids, the setters below
    // throw.
    for (const auto& state : kDefaultRenderStates) {
        SafeSetRenderState(state.state, state.value);
    }
    SafeSetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    SafeSetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    SafeSetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    SafeSetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    SafeSetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    SafeSetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    // 0.7853982 radians is 45 degrees, for which SetProjection stores a half-angle tangent of
    // about 0.4142.
    const float fieldOfView = 0.7853982f;
    const float nearPlane = 1.0f;
    const float farPlane = 500.0f;
    SetProjection(&fieldOfView, &nearPlane, &farPlane);
    const D3DXVECTOR3 eye(0.0f, 3.0f, -3.0f);
    const D3DXVECTOR3 target(0.0f, 0.0f, 0.0f);
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &target, &up);
    SafeSetTransform(D3DTS_VIEW, &view);
    // Lets GDI dialog boxes appear over a full-screen device. It relies on the lockable back
    // buffer requested in InitialPresentParameters; a refusal is not treated as an error.
    S().device->SetDialogBoxMode(TRUE);
}

// Returns true when a scene is open and the caller may draw. On false nothing was begun, and
// calling EndRender is still allowed.
bool DirectX9::BeginRender() {
    if (S().device == nullptr) {
        S().inScene = false;
        return false;
    }
    if (S().inScene) {
        // The last frame was abandoned by a throw before its EndRender: its
        // scene is closed, or every later BeginScene would fail.
        S().platform.endScene(S().device);
        S().inScene = false;
    }
    const HRESULT level = S().platform.testCooperativeLevel(S().device);
    if (level == D3DERR_DEVICELOST) {
        return false;
    }
    if (level == D3DERR_DEVICENOTRESET) {
        OnLostDevice();
        // If the Reset fails, resourcesLost stays set and a later frame tries again; OnLostDevice
        // then skips the listeners it has already told.
        if (SUCCEEDED(S().platform.reset(S().device, &S().present))) {
            OnResetDevice();
        }
        return false;
    }
    if (S().resourcesLost) {
        // A restore stopped half-way (a plane texture the device refused):
        // it runs again, and this frame draws nothing, like the resetting one.
        OnResetDevice();
        return false;
    }
    const ClearParameters& clear = S().clear;
    if (FAILED(S().platform.clear(S().device, clear.Count, clear.Rects, clear.Flags, clear.Color, clear.Z,
                                  clear.Stencil))) {
        throw L"Failed DirectX9::BeginRender Clear";
    }
    if (FAILED(S().platform.beginScene(S().device))) {
        throw L"Failed DirectX9::BeginRender BeginScene";
    }
    // Set after both calls have succeeded, so a throw from Clear or BeginScene leaves no scene for
    // EndRender to close.
    S().inScene = true;
    return true;
}

bool DirectX9::EndRender() {
    // A frame that never began (lost device, the resetting frame) is not
    // ended: no EndScene without BeginScene, nothing to present.
    if (!S().inScene) {
        return true;
    }
    // Cleared before anything below can throw; otherwise the next BeginRender would end this scene
    // a second time.
    S().inScene = false;
    S().platform.endScene(S().device);
    // Written before Present: after it a discarded back buffer is undefined.
    const std::wstring pending = S().pendingSave;
    // The request is dropped before the write, so a path that cannot be written fails once and not
    // in each following frame.
    S().pendingSave.clear();
    const wchar_t* saveFailure = nullptr;
    if (!pending.empty()) {
        try {
            SaveBackBuffer(pending.c_str());
        } catch (const wchar_t* message) {
            // Held back until after Present so that the frame still reaches the screen. The thrown
            // messages are string literals, so the pointer stays valid after the catch. If Present
            // fails as well, its message is the one thrown.
            saveFailure = message;
        }
    }
    const HRESULT result = S().platform.present(S().device);
    // A device lost while presenting is recovered by the next BeginRender.
    if (FAILED(result) && result != D3DERR_DEVICELOST) {
        throw L"Failed DirectX9::EndRender Present";
    }
    if (saveFailure != nullptr) {
        throw saveFailure;
    }
    return true;
}

void DirectX9::ChangeScreenMode(int width, int height, bool windowed, bool waitVSync) {
    if (S().device == nullptr) {
        throw L"Failed DirectX9::ChangeScreenMode Reset";
    }
    OnLostDevice();
    // Works on a copy: the shared parameters keep describing the old mode until the Reset has
    // succeeded, and the fallback below resets with them.
    D3DPRESENT_PARAMETERS parameters = S().present;
    parameters.BackBufferWidth = static_cast<UINT>(width);
    parameters.BackBufferHeight = static_cast<UINT>(height);
    parameters.Windowed = windowed ? TRUE : FALSE;
    parameters.PresentationInterval = waitVSync ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_IMMEDIATE;
    if (FAILED(S().platform.reset(S().device, &parameters))) {
        // Back into the old mode if the device allows it, so that no holder
        // stays told "lost" without a reset; otherwise the next BeginRender
        // resets and restores.
        if (SUCCEEDED(S().platform.reset(S().device, &S().present))) {
            OnResetDevice();
        }
        throw L"Failed DirectX9::ChangeScreenMode Reset";
    }
    S().present = parameters;
    // The window takes the new mode even when the restore stops half-way
    // (the next frame restores again); the failure is reported after it.
    const wchar_t* restoreFailure = nullptr;
    try {
        OnResetDevice();
    } catch (const wchar_t* message) {
        restoreFailure = message;
    }
    const DWORD style = windowed ? kWindowedStyle : WS_POPUP;
    HWND window = S().present.hDeviceWindow;
    SetWindowLongW(window, GWL_STYLE, static_cast<LONG>(style));
    RECT rect;
    SetRect(&rect, 0, 0, width, height);
    AdjustWindowRect(&rect, style, (style & WS_SYSMENU) != 0);
    // AdjustWindowRect grows the client rectangle outwards and can make left and top negative, so
    // the window size is the difference of the edges and not right and bottom alone.
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    if (windowed) {
        // Centres the window on the primary screen: at a screen width of 1920 and a window width
        // of 646, x is 960 - 323 = 637. HWND_NOTOPMOST takes it out of the topmost windows.
        SetWindowPos(window, HWND_NOTOPMOST, GetSystemMetrics(SM_CXSCREEN) / 2 - w / 2,
                     GetSystemMetrics(SM_CYSCREEN) / 2 - h / 2, w, h, SWP_SHOWWINDOW);
    } else {
        ShowWindow(window, SW_SHOW);
    }
    // A null window handle invalidates all windows, so that the desktop is repainted after the
    // mode change.
    InvalidateRect(nullptr, nullptr, TRUE);
    if (restoreFailure != nullptr) {
        throw restoreFailure;
    }
}

void DirectX9::SaveScreen(const wchar_t* path) {
    if (S().device == nullptr) {
        throw L"Failed DirectX9::SaveScreen GetBackBuffer";
    }
    if (S().inScene) {
        SaveBackBuffer(path);
        return;
    }
    // One request is kept: a second one before the next EndRender replaces the first. It waits
    // through frames that never begin, such as those of a lost device.
    S().pendingSave = path;
}

// Stores the values for GetProjectionParameters and sends a left-handed matrix through the cache.
// The aspect is that of the back buffer at the time of the call (640 by 480 gives 1.333), so a new
// screen size needs another call to show in the matrix. All three pointers must be valid.
void DirectX9::SetProjection(const float* fieldOfView, const float* nearPlane, const float* farPlane) {
    fieldOfView_ = *fieldOfView;
    nearPlane_ = *nearPlane;
    farPlane_ = *farPlane;
    halfAngleTangent_ = std::tan(fieldOfView_ / 2.0f);
    const float aspect = static_cast<float>(static_cast<double>(S().present.BackBufferWidth) /
                                            static_cast<double>(S().present.BackBufferHeight));
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, fieldOfView_, aspect, nearPlane_, farPlane_);
    SafeSetTransform(D3DTS_PROJECTION, &projection);
}

ProjectionParameters DirectX9::GetProjectionParameters() const {
    return {fieldOfView_, nearPlane_, farPlane_, halfAngleTangent_};
}

// Points into the shared state, so the contents follow later mode changes; CopyPresentParameters
// gives a snapshot instead.
const D3DPRESENT_PARAMETERS* DirectX9::GetPresentParameters() const {
    return &S().present;
}

D3DPRESENT_PARAMETERS DirectX9::CopyPresentParameters() const {
    return S().present;
}

// Copies the Rects pointer and not the rectangles, so the caller's array must live as long as
// BeginRender clears with it.
void DirectX9::SetClearParameters(const ClearParameters& parameters) {
    S().clear = parameters;
}

void DirectX9::OnLostDevice() {
    if (S().device == nullptr) {
        return;
    }
    // Also after a restore that stopped half-way: what it made again goes
    // before the next Reset, and listeners still lost are not told twice.
    S().resourcesLost = true;
    OnLostEffects();
    auto& listeners = ResetListeners();
    for (size_t i = 0; i < listeners.size(); ++i) {
        if (!listeners[i].lost) {
            // Marked before the call, so a callback that throws is not told of the same loss
            // again, yet still gets its onReset.
            listeners[i].lost = true;
            listeners[i].onLost(listeners[i].context);
        }
    }
}

void DirectX9::OnResetDevice() {
    // Every step may run again after a throw: each one sets what it holds.
    OnResetEffects();
    SafeRestoreRenderStates();
    SafeRestoreTextureStageStates();
    SafeRestoreSamplerStates();
    SafeRestoreTransforms();
    SafeRestoreMaterial();
    auto& listeners = ResetListeners();
    for (size_t i = 0; i < listeners.size(); ++i) {
        if (listeners[i].lost) {
            listeners[i].onReset(listeners[i].context);
            // Unmarked after the call, so a callback that throws stays lost. If the second of
            // three throws, the next restore skips the first and calls the second and third.
            listeners[i].lost = false;
        }
    }
    S().resourcesLost = false;
}

// Gives back the device before the interface that created it and nulls both, so a repeated call
// does nothing. Reset listeners are not told.
void DirectX9::Release() {
    S().inScene = false;
    if (S().device != nullptr) {
        S().device->Release();
        S().device = nullptr;
    }
    if (S().d3d != nullptr) {
        S().d3d->Release();
        S().d3d = nullptr;
    }
}

IDirect3DDevice9* DirectX9::GetDevice() {
    return S().device;
}

IDirect3D9* DirectX9::GetDirect3D() {
    return S().d3d;
}

bool DirectX9::IsInScene() {
    return S().inScene;
}
