#pragma once
// An XAPO that scales every sample by a gain moving linearly from one value
// to another over a given time. Each source voice carries one as the only
// effect of its chain; music fades through it and every play resets it to a
// constant gain of 1.
#include "CSampleXAPOBase.h"
#include "FadeEffectParams.h"
#include "XAudio2Versions.h"

class XAudioFadeEffect;
template <>
XAPO_REGISTRATION_PROPERTIES CSampleXAPOBase<XAudioFadeEffect, FadeEffectParams>::RegistrationProperties_;

class XAudioFadeEffect : public CSampleXAPOBase<XAudioFadeEffect, FadeEffectParams> {
public:
    XAudioFadeEffect();
    ~XAudioFadeEffect() override;

    // Gives the voice a chain of one fade effect for the channel count; the
    // voice then holds the only reference.
    static bool AttachToVoice(XAudio2SourceVoice* voice, UINT32 channels);
    // Sends a block to effect 0 of the voice, applied at once.
    static bool SendParameters(XAudio2SourceVoice* voice, const FadeEffectParams& parameters);
    // A running fade from one gain to another, starting at position 0.
    static FadeEffectParams MakeFade(int durationMs, float from, float to);

protected:
    void DoProcess(const FadeEffectParams& parameters, float* samples, UINT32 frames, UINT32 channels) override;
};
