/*
 * Keeps one sound in memory and plays it as a single buffer on its own source voice. Load reads
 * the file and builds the voice; Play submits the same memory each time, so nothing is decoded or
 * copied while it sounds. When the buffer ends, the callback thread reaches OnBufferEnd and marks
 * the sound free, which is why state_ is atomic. The voice reads data_ directly, so the voice must
 * go before the data does.
 */
#include "WaveSound.h"

#include "PcmWaveFormat.h"
#include "WaveCallback.h"
#include "WaveFileReader.h"
#include "XAudio.h"
#include "XAudioFadeEffect.h"

WaveSound::WaveSound() : voice_(nullptr), dataSize_(0), callback_(new WaveCallback()), state_(SoundStateFree) {}

WaveSound::~WaveSound() { Release(); }

bool WaveSound::Load(const char* path) {
    Stop();
    Release();
    WaveFileReader reader;
    if (!reader.Read(path)) return false;
    dataSize_ = reader.DataSize();
    data_ = reader.TakeData();
    // On failure the data, and possibly a voice, stay in place until the next Load, Release or the
    // destructor drops them.
    if (!CreateVoice(reader.Channels(), reader.SampleRate(), reader.BitsPerSample())) return false;
    handlers_.AddBufferEndHandler(&WaveSound::OnBufferEnd);
    return true;
}

bool WaveSound::CreateVoice(WORD channels, DWORD sampleRate, WORD bitsPerSample) {
    WAVEFORMATEX format = MakePcmWaveFormat(channels, sampleRate, bitsPerSample);
    callback_->SetOwner(this);
    if (!XAudio::CreateSourceVoice(format, callback_.get(), &voice_)) return false;
    if (!XAudioFadeEffect::AttachToVoice(voice_, channels)) return false;
    // Must follow the attach, since the parameters are addressed to the effect in the voice's
    // chain. A chain the voice refused makes this call, and so the load, fail.
    return XAudioFadeEffect::SendParameters(voice_, FadeEffectParams());
}

bool WaveSound::Play(int loops) {
    if (voice_ != nullptr) {
        Stop();
        SetFade(0, 1.0f, 1.0f);
        XAUDIO2_BUFFER buffer = {};
        buffer.Flags = XAUDIO2_END_OF_STREAM;
        buffer.AudioBytes = dataSize_;
        buffer.pAudioData = data_.get();
        // The loop region is left at zero, which means the whole buffer. A count of 3 therefore
        // plays the sound four times, and the buffer end is reported only after the last.
        buffer.LoopCount = loops >= 0 ? static_cast<UINT32>(loops) : XAUDIO2_LOOP_INFINITE;
        // Handed back to the static OnBufferEnd, which needs it to find the sound.
        buffer.pContext = this;
        if (FAILED(voice_->SubmitSourceBuffer(&buffer, nullptr))) {
            DestroyVoice();
            state_ = SoundStateFree;  // an effect slot that cannot play is free again
            return false;
        }
        // Marked before the start: a very short sound may end, and free the
        // sound on the callback thread, before Start has even returned.
        state_ = SoundStatePlaying;
        if (FAILED(voice_->Start(0, XAUDIO2_COMMIT_NOW))) {
            state_ = SoundStateStopped;
            return false;
        }
    }
    state_ = SoundStatePlaying;
    return true;
}

bool WaveSound::Stop() {
    bool ok = true;
    // Stopping does not empty the queue of the voice; Release does that with its flush.
    if (voice_ != nullptr) ok = SUCCEEDED(voice_->Stop(XAUDIO2_PLAY_TAILS, XAUDIO2_COMMIT_NOW));
    state_ = SoundStateStopped;
    return ok;
}

bool WaveSound::Release() {
    Stop();
    if (voice_ != nullptr) {
        FlushSourceVoice(voice_);
        DestroyVoice();
    }
    // Freed only now because the voice was reading from this memory until it was destroyed.
    data_.reset();
    dataSize_ = 0;
    state_ = SoundStateFree;
    return true;
}

// DestroyVoice returns only when no callback of the voice runs any more, so
// the handler list may change and the data may go after it.
void WaveSound::DestroyVoice() {
    voice_->DestroyVoice();
    voice_ = nullptr;
    handlers_.RemoveBufferEndHandler(&WaveSound::OnBufferEnd);
}

bool WaveSound::SetVolume(float volume) { return SetSourceVoiceVolume(voice_, volume); }

bool WaveSound::SetFade(int durationMs, float from, float to) {
    return SetSourceVoiceFade(voice_, durationMs, from, to);
}

void WaveSound::AddBufferEndHandler(VoiceEventHandler handler) { handlers_.AddBufferEndHandler(handler); }

void WaveSound::RemoveBufferEndHandler(VoiceEventHandler handler) { handlers_.RemoveBufferEndHandler(handler); }

// Runs on XAudio2's thread and changes only the state. The voice stays, because XAudio2 does not
// allow a voice to be destroyed from within a callback.
void WaveSound::OnBufferEnd(void* context) {
    static_cast<WaveSound*>(context)->state_ = SoundStateFree;
}
