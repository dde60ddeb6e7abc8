/*
 * Plays keyframe sets into frame matrices. Outputs, sets and tracks are set up first, and a change
 * to the outputs or to a track's set rebuilds that track's table from output to animation index
 * through MapOutputs. AdvanceTime then moves the track positions and calls WritePose, which
 * samples the playing tracks, gathers the samples per output in a PoseSum and composes one matrix
 * per animated output. The set list and the tracks hold separate references to their sets, while
 * the matrices belong to whoever registered them.
 */
#include "graphics/standins/KeyframeAnimationController.h"

#include <algorithm>

namespace {

// Writes scale × rotation × translation (row vectors) into a frame matrix.
void ComposeMatrix(const D3DXVECTOR3& s, const D3DXQUATERNION& q, const D3DXVECTOR3& t, D3DXMATRIX* m) {
    // The rotation call fills the whole matrix, so it has to come first. Multiplying each of the
    // upper three rows by one scale component then gives scale × rotation for row vectors, and the
    // translation is stored last in the fourth row, where no scale reaches it.
    D3DXMatrixRotationQuaternion(m, &q);
    for (int c = 0; c < 3; ++c) {
        m->m[0][c] *= s.x;
        m->m[1][c] *= s.y;
        m->m[2][c] *= s.z;
    }
    m->_41 = t.x;
    m->_42 = t.y;
    m->_43 = t.z;
}

// Running blend for one output. Scale and Translation hold weighted sums that WritePose divides by
// Weight at the end, while Rotation is already a finished blend after each Add.
struct PoseSum {
    float Weight = 0.0f;
    D3DXVECTOR3 Scale = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    D3DXVECTOR3 Translation = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    D3DXQUATERNION Rotation = D3DXQUATERNION(0.0f, 0.0f, 0.0f, 1.0f);

    void Add(float w, const D3DXVECTOR3& s, const D3DXQUATERNION& q, const D3DXVECTOR3& t) {
        const float total = Weight + w;
        // The first sample replaces the identity, which therefore never pulls on the blend.
        if (Weight == 0.0f) {
            Rotation = q;
        } else {
            // The new sample's share is its weight over the total so far. Weights 1, 1 and 2 give
            // factors 1/2 and then 2/4, so the third sample counts for half. The slerps run
            // pairwise, so with three or more tracks the result can depend on track order.
            D3DXQuaternionSlerp(&Rotation, &Rotation, &q, w / total);
        }
        Scale += s * w;
        Translation += t * w;
        Weight = total;
    }
};

}  // namespace

// Shared range check for the setters of a single track field. A change reaches the frames only at
// the next AdvanceTime.
template <class F>
HRESULT KeyframeAnimationController::ChangeTrack(UINT track, F change) {
    if (track >= tracks_.size()) return D3DERR_INVALIDCALL;
    change(tracks_[track].Desc);
    return S_OK;
}

KeyframeAnimationController::KeyframeAnimationController(UINT maxOutputs, UINT maxSets, UINT maxTracks,
                                                         UINT maxEvents)
    : maxOutputs_(maxOutputs), maxSets_(maxSets), maxEvents_(maxEvents), tracks_(maxTracks) {}

// A set playing on a track carries a reference besides the one from registration, so both lists
// have to be released.
KeyframeAnimationController::~KeyframeAnimationController() {
    for (Track& track : tracks_) {
        if (track.Set) track.Set->Release();
    }
    for (ID3DXAnimationSet* set : sets_) set->Release();
}

STDMETHODIMP KeyframeAnimationController::QueryInterface(REFIID riid, void** out) {
    return QueryAs(riid, IID_ID3DXAnimationController, out);
}

STDMETHODIMP_(UINT) KeyframeAnimationController::GetMaxNumAnimationOutputs() { return maxOutputs_; }
STDMETHODIMP_(UINT) KeyframeAnimationController::GetMaxNumAnimationSets() { return maxSets_; }
STDMETHODIMP_(UINT) KeyframeAnimationController::GetMaxNumTracks() { return static_cast<UINT>(tracks_.size()); }
STDMETHODIMP_(UINT) KeyframeAnimationController::GetMaxNumEvents() { return maxEvents_; }

STDMETHODIMP KeyframeAnimationController::RegisterAnimationOutput(const char* name, D3DXMATRIX* matrix,
                                                                  D3DXVECTOR3* scale, D3DXQUATERNION* rotation,
                                                                  D3DXVECTOR3* translation) {
    // Frames are animated through their matrices only.
    if (!name || !matrix || scale || rotation || translation) return D3DERR_INVALIDCALL;
    if (outputs_.size() >= maxOutputs_) return E_OUTOFMEMORY;
    // The name is copied, but the matrix is kept as a pointer, so it must stay valid for as long
    // as this controller or a clone advances. Duplicate names are accepted, and such outputs all
    // follow the same animation.
    outputs_.push_back({name, matrix});
    // WritePose indexes each track's table by output number, so every table must grow together
    // with outputs_.
    for (Track& track : tracks_) MapOutputs(track);
    return S_OK;
}

STDMETHODIMP KeyframeAnimationController::RegisterAnimationSet(ID3DXAnimationSet* set) {
    if (!set) return D3DERR_INVALIDCALL;
    // A set is listed only once, so a single UnregisterAnimationSet removes it from the controller
    // completely.
    if (std::find(sets_.begin(), sets_.end(), set) != sets_.end()) return D3DERR_INVALIDCALL;
    if (sets_.size() >= maxSets_) return E_OUTOFMEMORY;
    set->AddRef();
    sets_.push_back(set);
    return S_OK;
}

STDMETHODIMP KeyframeAnimationController::UnregisterAnimationSet(ID3DXAnimationSet* set) {
    auto it = std::find(sets_.begin(), sets_.end(), set);
    if (it == sets_.end()) return D3DERR_INVALIDCALL;
    // Tracks playing the set are emptied first, while the registration's reference still keeps it
    // alive. The erase afterwards moves later sets down by one index.
    for (UINT t = 0; t < tracks_.size(); ++t) {
        if (tracks_[t].Set == set) SetTrackAnimationSet(t, nullptr);
    }
    (*it)->Release();
    sets_.erase(it);
    return S_OK;
}

STDMETHODIMP_(UINT) KeyframeAnimationController::GetNumAnimationSets() { return static_cast<UINT>(sets_.size()); }

STDMETHODIMP KeyframeAnimationController::GetAnimationSet(UINT index, ID3DXAnimationSet** set) {
    if (!set || index >= sets_.size()) return D3DERR_INVALIDCALL;
    *set = sets_[index];
    (*set)->AddRef();
    return S_OK;
}

STDMETHODIMP KeyframeAnimationController::GetAnimationSetByName(const char* name, ID3DXAnimationSet** set) {
    if (!name || !set) return D3DERR_INVALIDCALL;
    for (ID3DXAnimationSet* s : sets_) {
        // With equal names the set registered first wins. The caller receives a reference of its
        // own and must release it.
        if (std::string(s->GetName()) == name) {
            *set = s;
            s->AddRef();
            return S_OK;
        }
    }
    return D3DERR_NOTFOUND;
}

STDMETHODIMP KeyframeAnimationController::AdvanceTime(double timeDelta, ID3DXAnimationCallbackHandler*) {
    time_ += timeDelta;
    // Disabled and empty tracks move on too, so a track enabled later is where it would have been
    // had it played all along. Speed 2 and a delta of 0.5 add 1.0. Positions are stored unwrapped;
    // WritePose wraps them to the set's period.
    for (Track& track : tracks_) track.Desc.Position += timeDelta * track.Desc.Speed;
    WritePose();
    return S_OK;
}

void KeyframeAnimationController::WritePose() {
    std::vector<PoseSum> sums(outputs_.size());
    for (Track& track : tracks_) {
        // Skipping weights of zero and below keeps the divisors in PoseSum::Add and in the loop
        // below positive.
        if (!track.Set || !track.Desc.Enable || track.Desc.Weight <= 0.0f) continue;
        const double position = track.Set->GetPeriodicPosition(track.Desc.Position);
        for (std::size_t o = 0; o < outputs_.size(); ++o) {
            const int animation = track.AnimationOfOutput[o];
            if (animation < 0) continue;
            D3DXVECTOR3 s, t;
            D3DXQUATERNION q;
            if (SUCCEEDED(track.Set->GetSRT(position, static_cast<UINT>(animation), &s, &q, &t))) {
                sums[o].Add(track.Desc.Weight, s, q, t);
            }
        }
    }
    for (std::size_t o = 0; o < outputs_.size(); ++o) {
        const PoseSum& sum = sums[o];
        // No track animated this output, so its matrix keeps what it held before.
        if (sum.Weight <= 0.0f) continue;
        // Weights need not add up to 1. A translation of 0 at weight 1 and one of 8 at weight 3
        // sum to 24, and 24 / 4 gives 6.
        ComposeMatrix(sum.Scale / sum.Weight, sum.Rotation, sum.Translation / sum.Weight, outputs_[o].Matrix);
    }
}

// Resolves names once per change, so that WritePose works by index without comparing strings on
// each advance. The table gets one entry per output even for an empty track.
void KeyframeAnimationController::MapOutputs(Track& track) {
    track.AnimationOfOutput.assign(outputs_.size(), -1);
    if (!track.Set) return;
    for (std::size_t o = 0; o < outputs_.size(); ++o) {
        UINT index = 0;
        if (SUCCEEDED(track.Set->GetAnimationIndexByName(outputs_[o].Name.c_str(), &index))) {
            track.AnimationOfOutput[o] = static_cast<int>(index);
        }
    }
}

// Only the controller's own clock returns to zero; track positions and frame matrices stay as they
// are.
STDMETHODIMP KeyframeAnimationController::ResetTime() {
    time_ = 0.0;
    return S_OK;
}

STDMETHODIMP_(double) KeyframeAnimationController::GetTime() { return time_; }

// A null set empties the track. Position, speed, weight and enable state carry over to the new
// set, so a caller that wants it to start from the beginning also sets the position.
STDMETHODIMP KeyframeAnimationController::SetTrackAnimationSet(UINT track, ID3DXAnimationSet* set) {
    if (track >= tracks_.size()) return D3DERR_INVALIDCALL;
    Track& t = tracks_[track];
    // The new reference is taken before the old one is dropped, because both may be the same set
    // and the track may hold its last reference.
    if (set) set->AddRef();
    if (t.Set) t.Set->Release();
    t.Set = set;
    MapOutputs(t);
    return S_OK;
}

STDMETHODIMP KeyframeAnimationController::GetTrackAnimationSet(UINT track, ID3DXAnimationSet** set) {
    if (track >= tracks_.size() || !set) return D3DERR_INVALIDCALL;
    *set = tracks_[track].Set;
    // An empty track answers S_OK with a null set, so callers must test the pointer as well as the
    // result.
    if (*set) (*set)->AddRef();
    return S_OK;
}

STDMETHODIMP KeyframeAnimationController::SetTrackPriority(UINT track, D3DXPRIORITY_TYPE priority) {
    return ChangeTrack(track, [&](D3DXTRACK_DESC& d) { d.Priority = priority; });
}

STDMETHODIMP KeyframeAnimationController::SetTrackSpeed(UINT track, float speed) {
    return ChangeTrack(track, [&](D3DXTRACK_DESC& d) { d.Speed = speed; });
}

STDMETHODIMP KeyframeAnimationController::SetTrackWeight(UINT track, float weight) {
    return ChangeTrack(track, [&](D3DXTRACK_DESC& d) { d.Weight = weight; });
}

STDMETHODIMP KeyframeAnimationController::SetTrackPosition(UINT track, double position) {
    return ChangeTrack(track, [&](D3DXTRACK_DESC& d) { d.Position = position; });
}

STDMETHODIMP KeyframeAnimationController::SetTrackEnable(UINT track, WINBOOL enable) {
    return ChangeTrack(track, [&](D3DXTRACK_DESC& d) { d.Enable = enable ? TRUE : FALSE; });
}

STDMETHODIMP KeyframeAnimationController::SetTrackDesc(UINT track, D3DXTRACK_DESC* desc) {
    if (track >= tracks_.size() || !desc) return D3DERR_INVALIDCALL;
    tracks_[track].Desc = *desc;
    return S_OK;
}

STDMETHODIMP KeyframeAnimationController::GetTrackDesc(UINT track, D3DXTRACK_DESC* desc) {
    if (track >= tracks_.size() || !desc) return D3DERR_INVALIDCALL;
    *desc = tracks_[track].Desc;
    return S_OK;
}

// The value is kept for GetPriorityBlend and for clones; WritePose reads neither it nor the track
// priorities.
STDMETHODIMP KeyframeAnimationController::SetPriorityBlend(float blendWeight) {
    priorityBlend_ = blendWeight;
    return S_OK;
}

STDMETHODIMP_(float) KeyframeAnimationController::GetPriorityBlend() { return priorityBlend_; }

// Timed events are not kept: every keying call answers with no event.
STDMETHODIMP_(D3DXEVENTHANDLE) KeyframeAnimationController::KeyTrackSpeed(UINT, float, double, double,
                                                                          D3DXTRANSITION_TYPE) {
    return 0;
}
STDMETHODIMP_(D3DXEVENTHANDLE) KeyframeAnimationController::KeyTrackWeight(UINT, float, double, double,
                                                                           D3DXTRANSITION_TYPE) {
    return 0;
}
STDMETHODIMP_(D3DXEVENTHANDLE) KeyframeAnimationController::KeyTrackPosition(UINT, double, double) { return 0; }
STDMETHODIMP_(D3DXEVENTHANDLE) KeyframeAnimationController::KeyTrackEnable(UINT, WINBOOL, double) { return 0; }
STDMETHODIMP_(D3DXEVENTHANDLE) KeyframeAnimationController::KeyPriorityBlend(float, double, double,
                                                                             D3DXTRANSITION_TYPE) {
    return 0;
}
// No keying call hands out a handle, so any handle given here is refused. The two calls that clear
// everything succeed, since there is nothing to clear.
STDMETHODIMP KeyframeAnimationController::UnkeyEvent(D3DXEVENTHANDLE) { return D3DERR_INVALIDCALL; }
STDMETHODIMP KeyframeAnimationController::UnkeyAllTrackEvents(UINT) { return S_OK; }
STDMETHODIMP KeyframeAnimationController::UnkeyAllPriorityBlends() { return S_OK; }
STDMETHODIMP_(D3DXEVENTHANDLE) KeyframeAnimationController::GetCurrentTrackEvent(UINT, D3DXEVENT_TYPE) { return 0; }
STDMETHODIMP_(D3DXEVENTHANDLE) KeyframeAnimationController::GetCurrentPriorityBlend() { return 0; }
STDMETHODIMP_(D3DXEVENTHANDLE) KeyframeAnimationController::GetUpcomingTrackEvent(UINT, D3DXEVENTHANDLE) {
    return 0;
}
STDMETHODIMP_(D3DXEVENTHANDLE) KeyframeAnimationController::GetUpcomingPriorityBlend(D3DXEVENTHANDLE) { return 0; }
STDMETHODIMP KeyframeAnimationController::ValidateEvent(D3DXEVENTHANDLE) { return D3DERR_INVALIDCALL; }
STDMETHODIMP KeyframeAnimationController::GetEventDesc(D3DXEVENTHANDLE, D3DXEVENT_DESC*) {
    return D3DERR_INVALIDCALL;
}

STDMETHODIMP KeyframeAnimationController::CloneAnimationController(UINT maxOutputs, UINT maxSets, UINT maxTracks,
                                                                   UINT maxEvents,
                                                                   ID3DXAnimationController** controller) {
    if (!controller) return D3DERR_INVALIDCALL;
    *controller = nullptr;
    // All outputs and sets must fit into the clone, whereas tracks beyond a smaller maxTracks are
    // left out.
    if (maxOutputs < outputs_.size() || maxSets < sets_.size()) return D3DERR_INVALIDCALL;
    auto* clone = new KeyframeAnimationController(maxOutputs, maxSets, maxTracks, maxEvents);
    clone->time_ = time_;
    clone->priorityBlend_ = priorityBlend_;
    // Copied before the tracks are filled, because SetTrackAnimationSet maps names against the
    // clone's outputs. Both controllers then write into the same frame matrices.
    clone->outputs_ = outputs_;
    // Registering through the method gives the clone its own references; the sets themselves are
    // shared, not copied.
    for (ID3DXAnimationSet* set : sets_) clone->RegisterAnimationSet(set);
    for (UINT t = 0; t < maxTracks && t < tracks_.size(); ++t) {
        clone->SetTrackAnimationSet(t, tracks_[t].Set);
        // SetTrackAnimationSet touches only the set and its table, so the playback state is copied
        // separately.
        clone->tracks_[t].Desc = tracks_[t].Desc;
    }
    *controller = clone;
    return S_OK;
}
