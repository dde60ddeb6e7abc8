#pragma once
// The program's one Direct3D 9 device. DirectX9 creates it for the main
// window with a chain of fallbacks, begins and ends the drawn frames,
// recovers from a lost device, changes the screen mode, saves the back
// buffer, and owns the state cache: render, texture-stage, sampler and
// transform states, the material and the eight stage textures are set through
// it, so that only changes reach the device and a reset can put everything
// back. All state is shared (static storage); the methods are called on the
// global object TheDirectX9.
#include <cstdint>
#include <windows.h>
#include <d3d9.h>

class D3DSafeTexture;
class D3DSafeTextureEntry;

// The six arguments of the device's Clear, in its order.
struct ClearParameters {
    ClearParameters();

    DWORD Count;
    const D3DRECT* Rects;
    DWORD Flags;
    D3DCOLOR Color;
    float Z;
    DWORD Stencil;
};

// What DirectX9::GetProjectionParameters returns.
struct ProjectionParameters {
    float FieldOfView;
    float NearPlane;
    float FarPlane;
    float HalfAngleTangent;
};

class DirectX9 {
public:
    enum {
        MAX_RENDERSTATE = 256,
        MAX_SAMPLERSTATE = 256,
        MAX_TRANSFORMSTATE = 260,
        MAX_TEXTURESTAGE = 8,
        MAX_SAMPLER = 16,
    };

    // The Direct3D services the wrapper and its cache call. The default is
    // the platform's; tests count or fail calls through their own (each
    // replacement usually forwards to SystemPlatform()'s function).
    struct Platform {
        IDirect3D9* (*create)(UINT sdkVersion);
        HRESULT (*getDeviceCaps)(IDirect3D9* d3d, UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps);
        HRESULT (*getAdapterDisplayMode)(IDirect3D9* d3d, UINT adapter, D3DDISPLAYMODE* mode);
        HRESULT (*checkDeviceFormat)(IDirect3D9* d3d, UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                     DWORD usage, D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat);
        HRESULT (*checkDepthStencilMatch)(IDirect3D9* d3d, UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                          D3DFORMAT targetFormat, D3DFORMAT depthFormat);
        HRESULT (*createDevice)(IDirect3D9* d3d, UINT adapter, D3DDEVTYPE type, HWND focus, DWORD flags,
                                D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device);
        HRESULT (*testCooperativeLevel)(IDirect3DDevice9* device);
        HRESULT (*reset)(IDirect3DDevice9* device, D3DPRESENT_PARAMETERS* parameters);
        HRESULT (*clear)(IDirect3DDevice9* device, DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color,
                         float z, DWORD stencil);
        HRESULT (*beginScene)(IDirect3DDevice9* device);
        HRESULT (*endScene)(IDirect3DDevice9* device);
        HRESULT (*present)(IDirect3DDevice9* device);
        HRESULT (*setRenderState)(IDirect3DDevice9* device, D3DRENDERSTATETYPE state, DWORD value);
        HRESULT (*setTextureStageState)(IDirect3DDevice9* device, DWORD stage, D3DTEXTURESTAGESTATETYPE type,
                                        DWORD value);
        HRESULT (*setSamplerState)(IDirect3DDevice9* device, DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value);
        HRESULT (*setTransform)(IDirect3DDevice9* device, D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix);
        HRESULT (*setMaterial)(IDirect3DDevice9* device, const D3DMATERIAL9* material);
        HRESULT (*setTexture)(IDirect3DDevice9* device, DWORD stage, IDirect3DBaseTexture9* texture);
        int (*messageBox)(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);
    };
    static Platform SystemPlatform();
    // Replaces the services and returns the previous ones.
    static Platform SetPlatform(const Platform& platform);

    // Called before a Reset and after a successful one, for holders of
    // default-pool resources (which the platform refuses to Reset over):
    // release them in onLost, make them again in onReset. Listeners run by
    // rank, then in the order they were added: the registries restore the
    // stage textures (their plane textures made again first) and then the
    // lights, before any holder's listener runs, so that a holder finds its
    // plane texture made again. Each listener hears of a loss once and of
    // the reset once; one that throws is called again by the next restore.
    typedef void (*DeviceCallback)(void* context);
    enum class ResetRank { Textures, Lights, Holder };
    static void AddResetListener(DeviceCallback onLost, DeviceCallback onReset, void* context,
                                 ResetRank rank = ResetRank::Holder);
    static void RemoveResetListener(DeviceCallback onLost, DeviceCallback onReset, void* context);

    DirectX9();
    virtual ~DirectX9();

    // Device wrapper. Every failure throws a wide message
    // ("Failed DirectX9::Init CreateDevice" and the like).
    void Init(HWND window, uint32_t width, uint32_t height, bool windowed, bool depth24);
    bool BeginRender();
    bool EndRender();
    void ChangeScreenMode(int width, int height, bool windowed, bool waitVSync);
    // Writes what the player sees as a BMP: inside a frame the back buffer
    // now; outside one the frame that the next EndRender presents, written
    // just before it is presented.
    void SaveScreen(const wchar_t* path);
    void SetProjection(const float* fieldOfView, const float* nearPlane, const float* farPlane);
    ProjectionParameters GetProjectionParameters() const;
    const D3DPRESENT_PARAMETERS* GetPresentParameters() const;
    D3DPRESENT_PARAMETERS CopyPresentParameters() const;
    void SetClearParameters(const ClearParameters& parameters);
    void OnLostDevice();
    // Effects, cached states and material, then the listeners. A throw
    // leaves the device lost, and the next BeginRender restores again.
    void OnResetDevice();
    void Release();
    // For the vertex format, the draw calls and the few callers that set the
    // device directly; null before Init and after Release.
    static IDirect3DDevice9* GetDevice();
    static IDirect3D9* GetDirect3D();
    // True between a BeginRender that returned true and its EndRender.
    static bool IsInScene();

    // State cache.
    void InitSafeSetState();
    void SafeSetRenderState(D3DRENDERSTATETYPE state, uint32_t value);
    void SafeSetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value);
    void SafeSetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value);
    void SafeSetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix);
    const D3DMATRIX* SafeGetTransform(D3DTRANSFORMSTATETYPE state);
    void SafeSetMaterial(const D3DMATERIAL9* material);
    const D3DMATERIAL9* GetCurrentMaterial();
    void SafeSetTexture(uint32_t stage, D3DSafeTexture* texture);
    void SafeRestoreRenderStates();
    void SafeRestoreTextureStageStates();
    void SafeRestoreSamplerStates();
    void SafeRestoreTransforms();
    void SafeRestoreMaterial();
    void SafeRestoreTextures();
    // Cached values (what the cache believes the device holds).
    static uint32_t GetCachedRenderState(uint32_t state);
    static uint32_t GetCachedTextureStageState(uint32_t stage, uint32_t type);
    static uint32_t GetCachedSamplerState(uint32_t sampler, uint32_t type);
    // The shared entry bound to a stage (null = none), compared by identity.
    static const D3DSafeTextureEntry* GetStageTextureEntry(uint32_t stage);
    // Forgets every stage slot holding this entry and unbinds it from the
    // device, so that a freed entry is never left behind in the cache.
    static void ForgetTextureEntry(const D3DSafeTextureEntry* entry);
    // Empties one stage slot without a device call (the next bind sends).
    static void ForgetStageSlot(uint32_t stage);

    // Shared textures and effects.
    void CreateTexture(const wchar_t* path, D3DSafeTexture* texture);
    void CreatePlaneTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format,
                            D3DPOOL pool, D3DSafeTexture* texture);
    void ReleaseTexture(D3DSafeTexture* texture);
    void OnLostEffects();
    void OnResetEffects();

    // Writes the created device's caps to the debugger.
    void CheckDeviceCaps();
    // The report itself, one line per field.
    static void ReportDeviceCaps(const D3DCAPS9& caps);

private:
    DirectX9(const DirectX9&) = delete;
    DirectX9& operator=(const DirectX9&) = delete;

    float fieldOfView_;
    float nearPlane_;
    float farPlane_;
    float halfAngleTangent_;
};

// The program's one device wrapper, constructed before the entry point.
extern DirectX9 TheDirectX9;
