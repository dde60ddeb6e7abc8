#pragma once
// The voice callback of a music stream: XAudio2 calls it on its own thread and
// it hands each event to its owner's handler lists.
#include "XAudio2Versions.h"

class VorbisSound;

class VorbisCallback final : public IXAudio2VoiceCallback {
public:
    VorbisCallback();
    // Set just before the voice is created.
    void SetOwner(VorbisSound* owner);

    void STDMETHODCALLTYPE OnVoiceProcessingPassStart(UINT32 bytesRequired) override;
    void STDMETHODCALLTYPE OnVoiceProcessingPassEnd() override;
    void STDMETHODCALLTYPE OnStreamEnd() override;
    void STDMETHODCALLTYPE OnBufferStart(void* context) override;
    void STDMETHODCALLTYPE OnBufferEnd(void* context) override;
    void STDMETHODCALLTYPE OnLoopEnd(void* context) override;
    void STDMETHODCALLTYPE OnVoiceError(void* context, HRESULT error) override;

private:
    VorbisSound* owner_;
};
