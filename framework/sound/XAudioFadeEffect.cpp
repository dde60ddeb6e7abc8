/*
 * Scales the samples of a voice in place with a linear gain ramp. AttachToVoice puts the effect
 * into the voice's chain and SendParameters gives it a block describing the fade. On each audio
 * pass DoProcess works out a gain per frame and then stores the block again with the position
 * moved on, so the progress of a fade lives in the parameters themselves. Durations are in
 * milliseconds, positions in frames.
 */
#include "XAudioFadeEffect.h"

#include <cstdint>

// The flags require input and output to share one format and one buffer, which DoProcess relies on
// when it overwrites the samples. The last four values allow exactly one input and one output
// buffer.
template <>
XAPO_REGISTRATION_PROPERTIES CSampleXAPOBase<XAudioFadeEffect, FadeEffectParams>::RegistrationProperties_ = {
    {0x5b0e3c71, 0x2f4a, 0x4d8e, {0x9a, 0x61, 0x3c, 0x0d, 0x47, 0xb2, 0x18, 0xe5}},
    L"Kalvendo Fade",
    L"Copyright (C) 2008 Kalvendo",
    1,
    0,
    XAPO_FLAG_CHANNELS_MUST_MATCH | XAPO_FLAG_FRAMERATE_MUST_MATCH | XAPO_FLAG_BITSPERSAMPLE_MUST_MATCH |
        XAPO_FLAG_BUFFERCOUNT_MUST_MATCH | XAPO_FLAG_INPLACE_SUPPORTED | XAPO_FLAG_INPLACE_REQUIRED,
    1,
    1,
    1,
    1,
};

XAudioFadeEffect::XAudioFadeEffect() {}

XAudioFadeEffect::~XAudioFadeEffect() {}

bool XAudioFadeEffect::AttachToVoice(XAudio2SourceVoice* voice, UINT32 channels) {
    XAudioFadeEffect* effect = nullptr;
    if (FAILED(CreateInstance(nullptr, 0, &effect))) {
        if (effect != nullptr) effect->Release();
        return false;
    }
    effect->Initialize(nullptr, 0);
    XAUDIO2_EFFECT_DESCRIPTOR descriptor = {};
    descriptor.pEffect = static_cast<IXAPO*>(effect);
    descriptor.InitialState = TRUE;
    descriptor.OutputChannels = channels;
    XAUDIO2_EFFECT_CHAIN chain = {1, &descriptor};
    // A refused chain shows when the first parameter block is sent.
    voice->SetEffectChain(&chain);
    // Gives up the reference from CreateInstance. The voice took its own when it accepted the
    // chain; if it refused, this frees the effect.
    effect->Release();
    return true;
}

bool XAudioFadeEffect::SendParameters(XAudio2SourceVoice* voice, const FadeEffectParams& parameters) {
    return SUCCEEDED(voice->SetEffectParameters(0, &parameters, sizeof parameters, XAUDIO2_COMMIT_NOW));
}

// The duration must not be negative, since -1 would become 4294967295 ms. A duration of 0 means no
// ramp at all: DoProcess then uses a gain of 1 and ignores both end values.
FadeEffectParams XAudioFadeEffect::MakeFade(int durationMs, float from, float to) {
    FadeEffectParams parameters;
    parameters.enabled = 1;
    parameters.from = from;
    parameters.to = to;
    parameters.duration = static_cast<uint32_t>(durationMs);
    parameters.position = 0;
    return parameters;
}

void XAudioFadeEffect::DoProcess(const FadeEffectParams& parameters, float* samples, UINT32 frames,
                                 UINT32 channels) {
    FadeEffectParams next = parameters;
    // 64 bits: a fade of a few minutes at 48 kHz would overflow 32.
    const uint64_t total = static_cast<uint64_t>(parameters.duration) * InputFormat().nSamplesPerSec / 1000;
    // For example, 2000 ms at 44100 Hz makes a total of 88200 frames; in a fade from 1 to 0, frame
    // 22050 is a quarter of the way and gets a gain of 0.75.
    for (UINT32 f = 0; f < frames; ++f) {
        const uint64_t at = static_cast<uint64_t>(parameters.position) + f;
        float gain = 1.0f;
        if (total != 0) {
            const uint64_t clamped = at < total ? at : total;
            gain = parameters.from +
                   (parameters.to - parameters.from) * static_cast<float>(static_cast<double>(clamped) / total);
            // Clears the flag only past the end, so the frame at exactly total still gets the full
            // end gain first.
            if (at > total) next.enabled = 0;
        }
        // Samples are interleaved, so a frame starts at f times channels and all its channels
        // share one gain, which keeps the stereo balance.
        float* frame = samples + static_cast<size_t>(f) * channels;
        for (UINT32 c = 0; c < channels; ++c) frame[c] *= gain;
        next.gain = gain;
    }
    if (next.enabled) {
        next.position = parameters.position + frames;
    } else if (total != 0 && static_cast<uint64_t>(parameters.position) + frames > total) {
        // The fade is over: later passes start at its end and hold the end
        // gain instead of ramping towards it again.
        next.position = static_cast<uint32_t>(total);
    }
    // The incoming block is const, so progress is kept by storing the changed copy; without this
    // every pass would start the fade again from the same position.
    SetParameters(&next, sizeof next);
}
