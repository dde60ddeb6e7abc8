/*
 * Turns the animation data of an X file into a controller that drives an already loaded frame
 * hierarchy. Load reads the file and hands the data to Create, which registers the named frames,
 * then the sets, and starts track 0. A failure at any step leaves the caller with a null
 * controller and the error code.
 */
#include "graphics/standins/FileAnimationController.h"

#include "graphics/standins/KeyframeAnimationController.h"
#include "graphics/standins/KeyframeAnimationSet.h"

#include <algorithm>

namespace {

// The count becomes the controller's output limit, so the name test must match the one in
// RegisterFrames; counting fewer would make registration fail with E_OUTOFMEMORY.
UINT CountNamedFrames(const D3DXFRAME* frame) {
    UINT count = 0;
    for (; frame; frame = frame->pFrameSibling) {
        if (frame->Name && frame->Name[0]) ++count;
        count += CountNamedFrames(frame->pFrameFirstChild);
    }
    return count;
}

HRESULT RegisterFrames(D3DXFRAME* frame, ID3DXAnimationController* controller) {
    for (; frame; frame = frame->pFrameSibling) {
        if (frame->Name && frame->Name[0]) {
            HRESULT hr = controller->RegisterAnimationOutput(frame->Name, &frame->TransformationMatrix, nullptr,
                                                             nullptr, nullptr);
            if (FAILED(hr)) return hr;
        }
        HRESULT hr = RegisterFrames(frame->pFrameFirstChild, controller);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

}  // namespace

HRESULT FileAnimationController::Load(const wchar_t* path, D3DXFRAME* root, ID3DXAnimationController** controller) {
    *controller = nullptr;
    XAnimationData data;
    HRESULT hr = XAnimationReader::ReadFile(path, &data);
    if (FAILED(hr)) return hr;
    return Create(data, root, controller);
}

HRESULT FileAnimationController::Create(const XAnimationData& data, D3DXFRAME* root,
                                        ID3DXAnimationController** controller) {
    *controller = nullptr;
    if (data.Sets.empty()) return S_OK;
    const UINT sets = static_cast<UINT>(data.Sets.size());
    auto* made = new KeyframeAnimationController(CountNamedFrames(root), sets, std::max<UINT>(2, sets), 30);
    HRESULT hr = RegisterFrames(root, made);
    // Counts down: with three sets, Sets[2] is registered first and becomes index 0, while Sets[0]
    // becomes index 2.
    for (UINT i = sets; SUCCEEDED(hr) && i-- > 0;) {
        auto* set = new KeyframeAnimationSet(data.Sets[i], data.TicksPerSecond);
        hr = made->RegisterAnimationSet(set);
        // Registration took its own reference, so the local one is given up whether it succeeded
        // or not.
        set->Release();
    }
    if (SUCCEEDED(hr)) {
        ID3DXAnimationSet* first = nullptr;
        hr = made->GetAnimationSet(0, &first);
        if (SUCCEEDED(hr)) {
            made->SetTrackAnimationSet(0, first);
            first->Release();
            made->SetTrackEnable(0, TRUE);
        }
    }
    if (FAILED(hr)) {
        made->Release();
        return hr;
    }
    *controller = made;
    return S_OK;
}
