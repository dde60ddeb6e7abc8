#pragma once
#include <cstdint>

// Where a sound stands. Kept as one 32-bit value because XAudio2's callback
// thread writes it while the game thread reads it.
enum SoundState : uint32_t {
    SoundStateFree = 0,     // never started, ended or released
    SoundStatePlaying = 1,
    SoundStateStopped = 2,
};
