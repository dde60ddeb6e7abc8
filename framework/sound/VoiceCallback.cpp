/*
 * Forwards a voice's events to the handler lists of the owning sound and holds the volume, flush
 * and fade helpers for source voices. Events that arrive while no lists are set are dropped.
 */
#include "VoiceCallback.h"

#include "XAudioFadeEffect.h"

namespace {
// XAudio2's own bound on a voice's volume.
const float kMaxVolume = 16777216.0f;
}  // namespace

VoiceCallback::VoiceCallback() : handlers_(nullptr) {}

// The byte count the pass asks for is not used by anyone.
void VoiceCallback::OnVoiceProcessingPassStart(UINT32) {
    if (handlers_ != nullptr) handlers_->DispatchProcessingPassStart();
}

void VoiceCallback::OnVoiceProcessingPassEnd() {
    if (handlers_ != nullptr) handlers_->DispatchProcessingPassEnd();
}

void VoiceCallback::OnStreamEnd() {
    if (handlers_ != nullptr) handlers_->DispatchStreamEnd();
}

void VoiceCallback::OnBufferStart(void* context) {
    if (handlers_ != nullptr) handlers_->DispatchBufferStart(context);
}

void VoiceCallback::OnBufferEnd(void* context) {
    if (handlers_ != nullptr) handlers_->DispatchBufferEnd(context);
}

void VoiceCallback::OnLoopEnd(void* context) {
    if (handlers_ != nullptr) handlers_->DispatchLoopEnd(context);
}

void VoiceCallback::OnVoiceError(void* context, HRESULT error) {
    if (handlers_ != nullptr) handlers_->DispatchVoiceError(context, error);
}

// The bound applies to both signs, as XAudio2 accepts negative volumes, which invert the phase. A
// volume outside it is refused, not clamped.
bool SetSourceVoiceVolume(XAudio2SourceVoice* voice, float volume) {
    if (volume < -kMaxVolume || volume > kMaxVolume || voice == nullptr) return false;
    return SUCCEEDED(voice->SetVolume(volume, XAUDIO2_COMMIT_NOW));
}

// The voice must not be null. The flush does not wait for a buffer that is still in use, so the
// queue is polled up to 10 times, 100 ms apart. After the last check the function returns even if
// buffers remain queued.
void FlushSourceVoice(XAudio2SourceVoice* voice) {
    constexpr int kDrainChecks = 10;
    constexpr DWORD kDrainWaitMs = 100;
    voice->FlushSourceBuffers();
    for (int i = 0; i < kDrainChecks; ++i) {
        XAUDIO2_VOICE_STATE voiceState = {};
        voice->GetState(&voiceState);
        if (voiceState.BuffersQueued == 0) break;
        Sleep(kDrainWaitMs);
    }
}

// Success means that the fade was handed to the voice's effect, not that it has finished.
bool SetSourceVoiceFade(XAudio2SourceVoice* voice, int durationMs, float from, float to) {
    if (voice == nullptr) return false;
    return XAudioFadeEffect::SendParameters(voice, XAudioFadeEffect::MakeFade(durationMs, from, to));
}
