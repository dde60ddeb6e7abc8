#pragma once
// A sound effect: a WAV file read whole into memory and played by one source
// voice with the fade effect in its chain. All of it runs on the game thread
// except OnBufferEnd, which XAudio2 calls on its own thread when the sound
// has played out.
#include "SoundState.h"
#include "VoiceEventHandlers.h"
#include "XAudio2Versions.h"

#include <atomic>
#include <cstdint>
#include <memory>

class WaveCallback;

class WaveSound {
public:
    WaveSound();
    virtual ~WaveSound();

    // Path in the ANSI code page. Releases what the sound held first.
    bool Load(const char* path);
    // Loops n >= 0 play n + 1 times; a negative count loops until released.
    bool Play(int loops);
    bool Stop();
    bool Release();
    bool SetVolume(float volume);
    bool SetFade(int durationMs, float from, float to);
    void AddBufferEndHandler(VoiceEventHandler handler);
    void RemoveBufferEndHandler(VoiceEventHandler handler);

    SoundState GetState() const { return static_cast<SoundState>(state_.load()); }
    bool HasVoice() const { return voice_ != nullptr; }
    VoiceEventHandlers& EventHandlers() { return handlers_; }

    // Buffer-end handler of every sound: the sound has played out.
    static void OnBufferEnd(void* context);

private:
    WaveSound(const WaveSound&) = delete;
    WaveSound& operator=(const WaveSound&) = delete;

    bool CreateVoice(WORD channels, DWORD sampleRate, WORD bitsPerSample);
    void DestroyVoice();

    XAudio2SourceVoice* voice_;
    uint32_t dataSize_;
    std::unique_ptr<BYTE[]> data_;
    std::unique_ptr<WaveCallback> callback_;
    std::atomic<uint32_t> state_;
    VoiceEventHandlers handlers_;
};
