#pragma once
// A music track: an Ogg Vorbis file decoded through libvorbisfile into a ring
// of 16 buffers. XAudio2's callback thread refills each buffer as it ends,
// seeking back to the start while loops are left. The game thread opens,
// plays, stops and closes; it and the callback thread share the decoder, the
// ring and the flags without a lock, so everything the callback reads while
// the game thread may write it is atomic, and the decoder is cleared only
// once the voice, and with it every callback, is gone.
#include "SoundState.h"
#include "VoiceEventHandlers.h"
#include "XAudio2Versions.h"

#include <vorbis/vorbisfile.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <memory>

class VorbisCallback;

class VorbisSound {
public:
    static const int kBufferCount = 16;
    static const uint32_t kBufferSize = 32768;
    static const int kReadSize = 4096;
    static const int32_t kEndlessLoops = INT_MIN;

    VorbisSound();
    virtual ~VorbisSound();

    // Path in the ANSI code page. Primes the ring and makes the voice, which
    // Play starts.
    bool Open(const char* path);
    // Loops n >= 0 play n + 1 times; a negative count loops without end.
    bool Play(int loops);
    bool Stop();
    bool Close();
    bool SetVolume(float volume);
    bool SetFade(int durationMs, float from, float to);
    bool IsBusy() const { return state_.load() != SoundStateFree; }
    void AddBufferEndHandler(VoiceEventHandler handler);
    void RemoveBufferEndHandler(VoiceEventHandler handler);

    SoundState GetState() const { return static_cast<SoundState>(state_.load()); }
    bool HasVoice() const { return voice_ != nullptr; }
    // The decoder holds a file.
    bool IsOpen() const { return file_.load() != nullptr; }
    VoiceEventHandlers& EventHandlers() { return handlers_; }

    // Buffer-end handler of every track: refills the ended buffer.
    static void OnBufferEnd(void* context);

private:
    VorbisSound(const VorbisSound&) = delete;
    VorbisSound& operator=(const VorbisSound&) = delete;

    // Decodes into one buffer; returns the bytes it holds. Sets the
    // end-of-file flag when the stream ended (or failed) on the way.
    uint32_t Decode(int index);
    int Prime();
    bool CreateVoice();
    bool SubmitPrimed(int count, bool ended);
    // Seeks back to the start while loops are left; false when none are.
    bool LoopBack();
    void Refill();
    void DestroyVoice();

    BYTE* buffers_[kBufferCount];
    uint32_t sizes_[kBufferCount];
    uint32_t ringIndex_;
    OggVorbis_File decoder_;
    std::atomic<FILE*> file_;
    std::atomic<bool> endOfFile_;
    std::atomic<int32_t> loopsLeft_;
    // Set while the track is being closed: refills from then on do nothing.
    std::atomic<bool> closing_;
    XAudio2SourceVoice* voice_;
    std::unique_ptr<VorbisCallback> callback_;
    std::atomic<uint32_t> state_;
    VoiceEventHandlers handlers_;
};
