#pragma once
// An animation controller over registered frame matrices and animation sets:
// tracks with set, weight, speed, position and enable; AdvanceTime samples
// every enabled track and writes the blended pose into the frames. It stands
// in for the platform's controller where the mesh loader returns none, and
// has the same interface, so callers cannot tell the two apart.
//
// Blending: every enabled track of non-zero weight takes part, whatever its
// priority; scale and translation are weighted means, rotations are slerped
// in the same proportions. Event keys and callbacks are not supported.
#include "graphics/standins/ComObject.h"

#include <windows.h>
#include <d3dx9.h>
#include <string>
#include <vector>

class KeyframeAnimationController : public ComObject<ID3DXAnimationController> {
public:
    // Starts with one reference; every track empty, disabled, weight and
    // speed 1, low priority.
    KeyframeAnimationController(UINT maxOutputs, UINT maxSets, UINT maxTracks, UINT maxEvents);

    STDMETHOD(QueryInterface)(REFIID riid, void** out) override;

    // ID3DXAnimationController
    STDMETHOD_(UINT, GetMaxNumAnimationOutputs)() override;
    STDMETHOD_(UINT, GetMaxNumAnimationSets)() override;
    STDMETHOD_(UINT, GetMaxNumTracks)() override;
    STDMETHOD_(UINT, GetMaxNumEvents)() override;
    STDMETHOD(RegisterAnimationOutput)(const char* name, D3DXMATRIX* matrix, D3DXVECTOR3* scale,
                                       D3DXQUATERNION* rotation, D3DXVECTOR3* translation) override;
    STDMETHOD(RegisterAnimationSet)(ID3DXAnimationSet* set) override;
    STDMETHOD(UnregisterAnimationSet)(ID3DXAnimationSet* set) override;
    STDMETHOD_(UINT, GetNumAnimationSets)() override;
    STDMETHOD(GetAnimationSet)(UINT index, ID3DXAnimationSet** set) override;
    STDMETHOD(GetAnimationSetByName)(const char* name, ID3DXAnimationSet** set) override;
    STDMETHOD(AdvanceTime)(double timeDelta, ID3DXAnimationCallbackHandler* handler) override;
    STDMETHOD(ResetTime)() override;
    STDMETHOD_(double, GetTime)() override;
    STDMETHOD(SetTrackAnimationSet)(UINT track, ID3DXAnimationSet* set) override;
    STDMETHOD(GetTrackAnimationSet)(UINT track, ID3DXAnimationSet** set) override;
    STDMETHOD(SetTrackPriority)(UINT track, D3DXPRIORITY_TYPE priority) override;
    STDMETHOD(SetTrackSpeed)(UINT track, float speed) override;
    STDMETHOD(SetTrackWeight)(UINT track, float weight) override;
    STDMETHOD(SetTrackPosition)(UINT track, double position) override;
    STDMETHOD(SetTrackEnable)(UINT track, WINBOOL enable) override;
    STDMETHOD(SetTrackDesc)(UINT track, D3DXTRACK_DESC* desc) override;
    STDMETHOD(GetTrackDesc)(UINT track, D3DXTRACK_DESC* desc) override;
    STDMETHOD(SetPriorityBlend)(float blendWeight) override;
    STDMETHOD_(float, GetPriorityBlend)() override;
    STDMETHOD_(D3DXEVENTHANDLE, KeyTrackSpeed)(UINT track, float speed, double start, double duration,
                                               D3DXTRANSITION_TYPE transition) override;
    STDMETHOD_(D3DXEVENTHANDLE, KeyTrackWeight)(UINT track, float weight, double start, double duration,
                                                D3DXTRANSITION_TYPE transition) override;
    STDMETHOD_(D3DXEVENTHANDLE, KeyTrackPosition)(UINT track, double position, double start) override;
    STDMETHOD_(D3DXEVENTHANDLE, KeyTrackEnable)(UINT track, WINBOOL enable, double start) override;
    STDMETHOD_(D3DXEVENTHANDLE, KeyPriorityBlend)(float blendWeight, double start, double duration,
                                                  D3DXTRANSITION_TYPE transition) override;
    STDMETHOD(UnkeyEvent)(D3DXEVENTHANDLE event) override;
    STDMETHOD(UnkeyAllTrackEvents)(UINT track) override;
    STDMETHOD(UnkeyAllPriorityBlends)() override;
    STDMETHOD_(D3DXEVENTHANDLE, GetCurrentTrackEvent)(UINT track, D3DXEVENT_TYPE type) override;
    STDMETHOD_(D3DXEVENTHANDLE, GetCurrentPriorityBlend)() override;
    STDMETHOD_(D3DXEVENTHANDLE, GetUpcomingTrackEvent)(UINT track, D3DXEVENTHANDLE event) override;
    STDMETHOD_(D3DXEVENTHANDLE, GetUpcomingPriorityBlend)(D3DXEVENTHANDLE event) override;
    STDMETHOD(ValidateEvent)(D3DXEVENTHANDLE event) override;
    STDMETHOD(GetEventDesc)(D3DXEVENTHANDLE event, D3DXEVENT_DESC* desc) override;
    STDMETHOD(CloneAnimationController)(UINT maxOutputs, UINT maxSets, UINT maxTracks, UINT maxEvents,
                                        ID3DXAnimationController** controller) override;

private:
    struct Output {
        std::string Name;
        D3DXMATRIX* Matrix;
    };
    struct Track {
        ID3DXAnimationSet* Set = nullptr;  // one reference
        D3DXTRACK_DESC Desc = {D3DXPRIORITY_LOW, 1.0f, 1.0f, 0.0, FALSE};
        std::vector<int> AnimationOfOutput;  // per output, -1 = not animated
    };

    ~KeyframeAnimationController() override;
    void MapOutputs(Track& track);
    template <class F>
    HRESULT ChangeTrack(UINT track, F change);
    void WritePose();

    UINT maxOutputs_, maxSets_, maxEvents_;
    double time_ = 0.0;
    float priorityBlend_ = 0.0f;
    std::vector<Output> outputs_;
    std::vector<ID3DXAnimationSet*> sets_;  // one reference each
    std::vector<Track> tracks_;
};
