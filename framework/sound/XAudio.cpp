/*
 * Brings up one XAudio2 engine with its mastering voice on demand and shares it through static
 * members. CreateSourceVoice goes through GetInstance, so the first request for a voice starts
 * COM, the engine and the mastering voice in that order, and Release undoes them in reverse. A
 * failed start undoes its finished steps but keeps the instance, so later requests find no engine
 * and fail quietly. The static state has no lock.
 */
#include "XAudio.h"

#include "SoundMessageBox.h"

namespace {

// The engine's failure texts are 8-bit text in the ANSI code page
// (Shift-JIS), shown without an owner window.
const char kCreateFailedText[] =
    "Failed: XAudio::XAudio2Create DirectX"
    // "のバージョンが古い可能性があります。June 2008以降のバージョンのDirectXをインストールして下さい。"
    "\x82\xcc\x83\x6f\x81\x5b\x83\x57\x83\x87\x83\x93\x82\xaa\x8c\xc3"
    "\x82\xa2\x89\xc2\x94\x5c\x90\xab\x82\xaa\x82\xa0\x82\xe8\x82\xdc"
    "\x82\xb7\x81\x42\x4a\x75\x6e\x65\x20\x32\x30\x30\x38\x88\xc8\x8d"
    "\x7e\x82\xcc\x83\x6f\x81\x5b\x83\x57\x83\x87\x83\x93\x82\xcc\x44"
    "\x69\x72\x65\x63\x74\x58\x82\xf0\x83\x43\x83\x93\x83\x58\x83\x67"
    "\x81\x5b\x83\x8b\x82\xb5\x82\xc4\x89\xba\x82\xb3\x82\xa2\x81\x42";
const char kMasteringFailedText[] = "Failed: XAudio::CreateMasteringVoice";

// The highest pitch a source voice can later be set to: a ratio of 4 is two octaves up.
const float kMaxFrequencyRatio = 4.0f;

}  // namespace

// Null both before the first start and after a failed one; instance_ tells the two apart.
XAudio2Engine* XAudio::engine_ = nullptr;
XAudio2MasteringVoice* XAudio::masteringVoice_ = nullptr;
XAudio* XAudio::instance_ = nullptr;
bool XAudio::comInitialized_ = false;

XAudio::XAudio() {}

XAudio::~XAudio() {}

XAudio* XAudio::GetInstance() {
    if (instance_ != nullptr) return instance_;
    // Set before anything can fail, so that a failed start is remembered and the message box does
    // not appear again for each sound.
    instance_ = new XAudio();
    // A thread already in another apartment keeps it; the engine works there
    // too, and such a thread must not be uninitialised by us.
    comInitialized_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    if (!CreateEngine()) {
        UninitializeCom();
        SoundMessageBox::ShowAnsi(nullptr, kCreateFailedText, "Error", MB_OK);
        return instance_;
    }
    if (!CreateMasteringVoice()) {
        // An engine without a mastering voice is given up, as source voices would have nothing to
        // play into. It is released before COM is uninitialised because it is itself a COM object.
        ReleaseEngine();
        UninitializeCom();
        SoundMessageBox::ShowAnsi(nullptr, kMasteringFailedText, "Error", MB_OK);
    }
    return instance_;
}

// Unlike CreateSourceVoice this does not start the engine, so it also returns null before the
// first GetInstance.
XAudio2Engine* XAudio::GetXAudio2() { return engine_; }

bool XAudio::CreateEngine() {
    HRESULT hr = CoCreateInstance(kClsidXAudio21, nullptr, CLSCTX_INPROC_SERVER, kIidXAudio21,
                                  reinterpret_cast<void**>(&engine_));
    if (FAILED(hr) || engine_ == nullptr) {
        engine_ = nullptr;
        return false;
    }
    // An engine made through CoCreateInstance has to be initialised before any other use;
    // XAudio2Create would do both steps.
    if (FAILED(engine_->Initialize(0, XAUDIO2_DEFAULT_PROCESSOR))) {
        ReleaseEngine();
        return false;
    }
    return true;
}

bool XAudio::CreateMasteringVoice() {
    // Without any output device some runtimes crash inside
    // CreateMasteringVoice instead of failing, so it is not called then.
    UINT32 devices = 0;
    if (FAILED(engine_->GetDeviceCount(&devices)) || devices == 0) return false;
    IXAudio2MasteringVoice* voice = nullptr;
    HRESULT hr = engine_->CreateMasteringVoice(&voice, XAUDIO2_DEFAULT_CHANNELS, XAUDIO2_DEFAULT_SAMPLERATE,
                                               0, 0, nullptr);
    if (FAILED(hr) || voice == nullptr) return false;
    // The plain type in the declaration describes a newer function table than the object has, so
    // the voice must be used only through the cast pointer.
    masteringVoice_ = reinterpret_cast<XAudio2MasteringVoice*>(voice);
    return true;
}

void XAudio::ReleaseEngine() {
    if (engine_ == nullptr) return;
    engine_->Release();
    engine_ = nullptr;
}

void XAudio::UninitializeCom() {
    if (!comInitialized_) return;
    CoUninitialize();
    // Cleared so that a second call cannot uninitialise COM more often than it was initialised.
    comInitialized_ = false;
}

// The output is nulled before anything can fail, so callers can test their voice pointer for null
// to see whether they own one.
bool XAudio::CreateSourceVoice(const WAVEFORMATEX& format, IXAudio2VoiceCallback* callback,
                               XAudio2SourceVoice** voice) {
    *voice = nullptr;
    GetInstance();
    if (engine_ == nullptr) return false;
    IXAudio2SourceVoice* created = nullptr;
    HRESULT hr = engine_->CreateSourceVoice(&created, &format, 0, kMaxFrequencyRatio, callback, nullptr, nullptr);
    if (FAILED(hr) || created == nullptr) return false;
    *voice = reinterpret_cast<XAudio2SourceVoice*>(created);
    return true;
}

// Source voices must be destroyed first, since a mastering voice cannot be destroyed while others
// send to it. COM initialisation counts per thread, so this belongs on the thread that made the
// first GetInstance call. A later GetInstance starts afresh.
bool XAudio::Release() {
    if (instance_ == nullptr) return true;
    if (masteringVoice_ != nullptr) {
        masteringVoice_->DestroyVoice();
        masteringVoice_ = nullptr;
    }
    ReleaseEngine();
    UninitializeCom();
    delete instance_;
    instance_ = nullptr;
    return true;
}
