#pragma once
// The voice callback of a sound effect.
#include "VoiceCallback.h"

class WaveSound;

class WaveCallback final : public VoiceCallback {
public:
    void SetOwner(WaveSound* owner);
};
