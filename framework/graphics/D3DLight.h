#pragma once
// One fixed-function light on the smallest free device index. Every light is
// in one registry so that a device reset can set all created lights again.
#include <climits>
#include <cstdint>
#include <vector>
#include <windows.h>
#include <d3d9.h>

class D3DLight {
public:
    enum { NOT_CREATED = INT_MAX };

    D3DLight();
    ~D3DLight();

    // Takes the smallest free index, sets the light and switches it on.
    void Create(D3DLIGHT9 light);
    void On();
    void Off();
    // Switches off and gives the index back; the description stays.
    void Release();
    // Sets every created light of the registry again with its description
    // and its on/off state: the registry's reset listener.
    static void RestoreAll();

    int32_t GetIndex() const { return index_; }
    const D3DLIGHT9& GetLight() const { return light_; }
    bool IsEnabled() const { return enabled_ != 0; }

    static const std::vector<D3DLight*>& Lights();

private:
    D3DLight(const D3DLight&) = delete;
    D3DLight& operator=(const D3DLight&) = delete;

    int32_t index_;
    D3DLIGHT9 light_;
    uint8_t enabled_;
};

// The registry's order: smaller index first (signed), lights not created
// last.
struct D3DLightIndexLess {
    bool operator()(const D3DLight* a, const D3DLight* b) const { return a->GetIndex() < b->GetIndex(); }
};
