#pragma once
// An animation set of scale, rotation and translation keys, sampled with
// linear interpolation (spherical for rotations) and played in a loop. It
// stands in for the platform's keyframed set where the mesh loader gives no
// animation controller.
#include "graphics/standins/XAnimationReader.h"

#include "graphics/standins/ComObject.h"

#include <windows.h>
#include <d3dx9.h>
#include <string>
#include <vector>

class KeyframeAnimationSet : public ComObject<ID3DXAnimationSet> {
public:
    // Starts with one reference.
    KeyframeAnimationSet(const XAnimationSet& set, double ticksPerSecond);

    STDMETHOD(QueryInterface)(REFIID riid, void** out) override;

    // ID3DXAnimationSet
    STDMETHOD_(const char*, GetName)() override;
    STDMETHOD_(DOUBLE, GetPeriod)() override;
    STDMETHOD_(DOUBLE, GetPeriodicPosition)(DOUBLE position) override;
    STDMETHOD_(UINT, GetNumAnimations)() override;
    STDMETHOD(GetAnimationNameByIndex)(UINT index, const char** name) override;
    STDMETHOD(GetAnimationIndexByName)(const char* name, UINT* index) override;
    STDMETHOD(GetSRT)(DOUBLE periodicPosition, UINT animation, D3DXVECTOR3* scale, D3DXQUATERNION* rotation,
                      D3DXVECTOR3* translation) override;
    STDMETHOD(GetCallback)(double position, DWORD flags, double* callbackPosition, void** callbackData) override;

    // Key sampling at a time in ticks: before the first key its value, after
    // the last the last value, between two keys their interpolation.
    static D3DXVECTOR3 Sample(const std::vector<D3DXKEY_VECTOR3>& keys, float ticks, const D3DXVECTOR3& none);
    static D3DXQUATERNION Sample(const std::vector<D3DXKEY_QUATERNION>& keys, float ticks);

private:
    ~KeyframeAnimationSet() override = default;

    std::string name_;
    std::vector<XAnimation> animations_;
    double ticksPerSecond_;
    double period_ = 0.0;
};
