#pragma once
// A thin counting layer over the device wrapper's Direct3D services: every
// call is counted and forwarded to the platform, unless the test has put an
// answer of its own in place. Installed for the object's lifetime; one at a
// time.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "graphics/DirectX9.h"

namespace gfxtest {

class CountingDevicePlatform {
public:
    CountingDevicePlatform();
    ~CountingDevicePlatform();

    // Calls per service name ("setRenderState", "present", ...).
    int Count(const std::string& name) const;
    void ResetCounts();

    // Answers in place of the platform; an empty function forwards, and so
    // does an answer of kForward (a fake that only records).
    static constexpr HRESULT kForward = S_FALSE;
    std::function<HRESULT(D3DDEVTYPE type, DWORD flags, D3DPRESENT_PARAMETERS* parameters)> createDevice;
    std::function<HRESULT(D3DDEVTYPE type, D3DCAPS9* caps)> getDeviceCaps;
    std::function<HRESULT()> testCooperativeLevel;
    std::function<HRESULT(D3DPRESENT_PARAMETERS* parameters)> reset;
    std::function<HRESULT()> present;
    std::function<HRESULT(const D3DMATERIAL9* material)> setMaterial;
    std::function<IDirect3D9*(UINT sdk)> create;

    struct Box {
        std::wstring text;
        std::wstring caption;
    };
    std::vector<Box> boxes;  // message boxes are recorded, never shown

    static CountingDevicePlatform* Active();
    void Bump(const char* name);

private:
    CountingDevicePlatform(const CountingDevicePlatform&) = delete;
    CountingDevicePlatform& operator=(const CountingDevicePlatform&) = delete;

    DirectX9::Platform previous_;
    std::map<std::string, int> counts_;
};

}  // namespace gfxtest
