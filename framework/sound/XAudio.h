#pragma once
// Holder of the XAudio2 engine and its mastering voice. The engine is made on
// the first GetInstance (the first sound load) and lives until Release, which
// the sound shutdown calls after every voice is gone.
#include "XAudio2Versions.h"

class XAudio {
public:
    // The instance; the first call also tries to create the engine. A failure
    // is shown once and not retried until Release.
    static XAudio* GetInstance();
    // Null when no engine could be made.
    static XAudio2Engine* GetXAudio2();
    static bool Release();

    // A source voice on the engine (made on demand) that sends to the
    // mastering voice: flags 0, frequency ratio up to 4, no effects yet.
    static bool CreateSourceVoice(const WAVEFORMATEX& format, IXAudio2VoiceCallback* callback,
                                  XAudio2SourceVoice** voice);

    virtual ~XAudio();

private:
    XAudio();
    XAudio(const XAudio&) = delete;
    XAudio& operator=(const XAudio&) = delete;

    static bool CreateEngine();
    static bool CreateMasteringVoice();
    static void ReleaseEngine();
    static void UninitializeCom();

    static XAudio2Engine* engine_;
    static XAudio2MasteringVoice* masteringVoice_;
    static XAudio* instance_;
    // COM is uninitialised only when this thread's initialisation succeeded.
    static bool comInitialized_;
};
