#pragma once
// The voice callback of a music stream.
#include "VoiceCallback.h"

class VorbisSound;

class VorbisCallback final : public VoiceCallback {
public:
    void SetOwner(VorbisSound* owner);
};
