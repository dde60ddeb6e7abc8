/*
 * Samples one animation set read from a file at a given time. The constructor copies the set,
 * sorts its keys and derives the period. A controller looks animations up by frame name, wraps its
 * position with GetPeriodicPosition and passes the result to GetSRT, which converts seconds to
 * ticks and interpolates each key list through Sample and Between.
 */
#include "graphics/standins/KeyframeAnimationSet.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

template <class Key>
float LastTime(const std::vector<Key>& keys) {
    return keys.empty() ? 0.0f : keys.back().Time;
}

// Index of the last key at or before ticks (keys non-empty, sorted).
template <class Key>
std::size_t KeyBefore(const std::vector<Key>& keys, float ticks) {
    // With keys at 0, 10, 10 and 20, ticks of 10 give index 2: the later of two keys at one time
    // wins. Ticks before the first key give 0.
    auto after = std::upper_bound(keys.begin(), keys.end(), ticks,
                                  [](float t, const Key& key) { return t < key.Time; });
    return after == keys.begin() ? 0 : static_cast<std::size_t>(after - keys.begin()) - 1;
}

// Finds the key pair around ticks. With keys at 0, 10 and 20, ticks of 15 give index 1 and
// fraction 0.5. False means there is nothing to interpolate, and index then names the key to hold:
// the last one for ticks of 25. Keys must not be empty.
template <class Key>
bool Between(const std::vector<Key>& keys, float ticks, std::size_t* index, float* fraction) {
    *index = KeyBefore(keys, ticks);
    if (ticks <= keys.front().Time || *index + 1 >= keys.size()) return false;
    const float span = keys[*index + 1].Time - keys[*index].Time;
    *fraction = span > 0.0f ? (ticks - keys[*index].Time) / span : 0.0f;
    return true;
}

// The binary search in KeyBefore needs this order. The sort is stable, so keys with equal times
// stay in file order.
template <class Key>
void SortKeys(std::vector<Key>& keys) {
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.Time < b.Time; });
}

}  // namespace

// A rate of zero or less becomes 1, which keeps the division for the period valid.
KeyframeAnimationSet::KeyframeAnimationSet(const XAnimationSet& set, double ticksPerSecond)
    : name_(set.Name), animations_(set.Animations), ticksPerSecond_(ticksPerSecond > 0.0 ? ticksPerSecond : 1.0) {
    float last = 0.0f;
    for (XAnimation& animation : animations_) {
        SortKeys(animation.ScaleKeys);
        SortKeys(animation.RotationKeys);
        SortKeys(animation.TranslationKeys);
        // LastTime reads the final element, so the lists must be sorted by now. A last key at 120
        // ticks and 30 ticks per second give a period of 4 seconds.
        last = std::max({last, LastTime(animation.ScaleKeys), LastTime(animation.RotationKeys),
                         LastTime(animation.TranslationKeys)});
    }
    period_ = last / ticksPerSecond_;
}

STDMETHODIMP KeyframeAnimationSet::QueryInterface(REFIID riid, void** out) {
    return QueryAs(riid, IID_ID3DXAnimationSet, out);
}

STDMETHODIMP_(const char*) KeyframeAnimationSet::GetName() { return name_.c_str(); }

STDMETHODIMP_(DOUBLE) KeyframeAnimationSet::GetPeriod() { return period_; }

STDMETHODIMP_(DOUBLE) KeyframeAnimationSet::GetPeriodicPosition(DOUBLE position) {
    // A set without keys, or with keys at time 0 only, has no length to wrap by and stays at 0.
    if (!(period_ > 0.0)) return 0.0;
    double p = std::fmod(position, period_);
    // fmod keeps the sign of the position, so negative results are shifted up. With a period of 4,
    // position 9 gives 1 and -1 gives 3; exactly 4 gives 0.
    return p < 0.0 ? p + period_ : p;
}

STDMETHODIMP_(UINT) KeyframeAnimationSet::GetNumAnimations() { return static_cast<UINT>(animations_.size()); }

STDMETHODIMP KeyframeAnimationSet::GetAnimationNameByIndex(UINT index, const char** name) {
    if (!name || index >= animations_.size()) return D3DERR_INVALIDCALL;
    *name = animations_[index].FrameName.c_str();
    return S_OK;
}

STDMETHODIMP KeyframeAnimationSet::GetAnimationIndexByName(const char* name, UINT* index) {
    if (!name || !index) return D3DERR_INVALIDCALL;
    for (std::size_t i = 0; i < animations_.size(); ++i) {
        // The match is exact and case-sensitive, and the first animation for a frame wins.
        if (animations_[i].FrameName == name) {
            *index = static_cast<UINT>(i);
            return S_OK;
        }
    }
    return D3DERR_NOTFOUND;
}

STDMETHODIMP KeyframeAnimationSet::GetSRT(DOUBLE periodicPosition, UINT animation, D3DXVECTOR3* scale,
                                          D3DXQUATERNION* rotation, D3DXVECTOR3* translation) {
    if (animation >= animations_.size() || !scale || !rotation || !translation) return D3DERR_INVALIDCALL;
    const XAnimation& a = animations_[animation];
    // The position is expected to be wrapped already; past the last key the final values are held.
    // An empty key list yields scale 1, no rotation or zero translation, not what the frame's
    // matrix held before.
    const float ticks = static_cast<float>(periodicPosition * ticksPerSecond_);
    *scale = Sample(a.ScaleKeys, ticks, D3DXVECTOR3(1.0f, 1.0f, 1.0f));
    *rotation = Sample(a.RotationKeys, ticks);
    *translation = Sample(a.TranslationKeys, ticks, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    return S_OK;
}

STDMETHODIMP KeyframeAnimationSet::GetCallback(double, DWORD, double*, void**) {
    // Sets read from files carry no callback keys.
    return D3DERR_NOTFOUND;
}

D3DXVECTOR3 KeyframeAnimationSet::Sample(const std::vector<D3DXKEY_VECTOR3>& keys, float ticks,
                                         const D3DXVECTOR3& none) {
    if (keys.empty()) return none;
    std::size_t i = 0;
    float f = 0.0f;
    if (!Between(keys, ticks, &i, &f)) return keys[i].Value;
    return keys[i].Value + (keys[i + 1].Value - keys[i].Value) * f;
}

D3DXQUATERNION KeyframeAnimationSet::Sample(const std::vector<D3DXKEY_QUATERNION>& keys, float ticks) {
    D3DXQUATERNION q(0.0f, 0.0f, 0.0f, 1.0f);
    if (keys.empty()) return q;
    std::size_t i = 0;
    float f = 0.0f;
    if (!Between(keys, ticks, &i, &f)) return keys[i].Value;
    D3DXQuaternionSlerp(&q, &keys[i].Value, &keys[i + 1].Value, f);
    return q;
}
