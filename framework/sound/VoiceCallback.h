#pragma once
// The voice callback of a sound: XAudio2 calls it on its own thread and it
// hands each event to the owning sound's handler lists. Wave and Vorbis
// sounds differ only in who owns the lists.
#include "VoiceEventHandlers.h"
#include "XAudio2Versions.h"

class VoiceCallback : public IXAudio2VoiceCallback {
public:
    VoiceCallback();
    virtual ~VoiceCallback() = default;

    void STDMETHODCALLTYPE OnVoiceProcessingPassStart(UINT32 bytesRequired) override;
    void STDMETHODCALLTYPE OnVoiceProcessingPassEnd() override;
    void STDMETHODCALLTYPE OnStreamEnd() override;
    void STDMETHODCALLTYPE OnBufferStart(void* context) override;
    void STDMETHODCALLTYPE OnBufferEnd(void* context) override;
    void STDMETHODCALLTYPE OnLoopEnd(void* context) override;
    void STDMETHODCALLTYPE OnVoiceError(void* context, HRESULT error) override;

protected:
    // Set just before the voice is created.
    void SetHandlers(const VoiceEventHandlers* handlers) { handlers_ = handlers; }

private:
    const VoiceEventHandlers* handlers_;
};

// Volume and fade of a source voice, shared by both kinds of sound. Both fail
// without a voice.
bool SetSourceVoiceVolume(XAudio2SourceVoice* voice, float volume);
bool SetSourceVoiceFade(XAudio2SourceVoice* voice, int durationMs, float from, float to);
// Flushes the voice's queued buffers and waits, a second at most, until the
// voice has let go of them, so that it can be destroyed and its data freed.
void FlushSourceVoice(XAudio2SourceVoice* voice);
