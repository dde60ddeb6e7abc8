/*
 * Streams a music track through one source voice. Open decodes ahead into the ring, creates the
 * voice and queues what was decoded; Play only starts the voice. From then on, buffer ends lead
 * through OnBufferEnd to Refill, which decodes the next piece of the track, seeks back when a loop
 * is due and queues the buffer again. Close ends that cycle before it gives up the decoder, and
 * the buffers themselves stay allocated for the next Open.
 */
#include "VorbisSound.h"

#include "PcmWaveFormat.h"
#include "VorbisCallback.h"
#include "XAudio.h"
#include "XAudioFadeEffect.h"

#include <cstring>

namespace {

const WORD kMusicBits = 16;

}  // namespace

VorbisSound::VorbisSound()
    : ringIndex_(0),
      file_(nullptr),
      endOfFile_(false),
      loopsLeft_(0),
      closing_(false),
      voice_(nullptr),
      callback_(new VorbisCallback()),
      state_(SoundStateFree) {
    for (int i = 0; i < kBufferCount; ++i) {
        buffers_[i] = new BYTE[kBufferSize];
        sizes_[i] = 0;
    }
    std::memset(&decoder_, 0, sizeof decoder_);
}

// Close comes first because a live voice still reads the buffers and calls the callback object;
// both may be freed only once it is gone.
VorbisSound::~VorbisSound() {
    Close();
    callback_.reset();
    for (int i = 0; i < kBufferCount; ++i) delete[] buffers_[i];
}

bool VorbisSound::Open(const char* path) {
    Close();
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    if (ov_open(file, &decoder_, nullptr, 0) != 0) {
        // A failed ov_open leaves the file to its caller.
        std::fclose(file);
        std::memset(&decoder_, 0, sizeof decoder_);
        return false;
    }
    // Stored before the steps that can fail, so that a later Close still clears the decoder and
    // its file after Open has returned false.
    file_ = file;
    int primed = Prime();
    bool ended = endOfFile_;
    if (!CreateVoice() || !SubmitPrimed(primed, ended)) return false;
    if (!XAudioFadeEffect::SendParameters(voice_, FadeEffectParams())) return false;
    handlers_.AddBufferEndHandler(&VorbisSound::OnBufferEnd);
    // A track that fits the ring reaches its end during priming. With the flag cleared, the first
    // refill runs, finds nothing left and can seek back; left set, Refill would return at once and
    // a short track would not loop.
    endOfFile_ = false;
    return true;
}

uint32_t VorbisSound::Decode(int index) {
    uint32_t filled = 0;
    endOfFile_ = false;
    char* buffer = reinterpret_cast<char*>(buffers_[index]);
    for (;;) {
        int section = 0;
        // The arguments 0, 2, 1 request little-endian, 16-bit, signed samples, which must agree
        // with kMusicBits in the voice format.
        long read = ov_read(&decoder_, buffer + filled, kReadSize, 0, 2, 1, &section);
        if (read < 1) {
            endOfFile_ = true;
            break;
        }
        filled += static_cast<uint32_t>(read);
        // Stops while a full read would still fit. Seven full reads of 4096 bytes give 28672, and
        // another 4096 would reach 32768, so the loop ends there; shorter reads can fill at most
        // 32767 bytes.
        if (filled + kReadSize >= kBufferSize) break;
    }
    return filled;
}

int VorbisSound::Prime() {
    int count = 0;
    for (int i = 0; i < kBufferCount; ++i) {
        uint32_t size = Decode(i);
        if (size == 0) break;
        sizes_[i] = size;
        ++count;
        if (endOfFile_) break;
    }
    // The next buffer to fill: after a full ring of 16 this is 0, the first one to end; after a
    // short track of 3 buffers it is 3, the first one not queued.
    ringIndex_ = static_cast<uint32_t>(count % kBufferCount);
    return count;
}

bool VorbisSound::CreateVoice() {
    vorbis_info* info = ov_info(&decoder_, -1);
    if (info == nullptr) return false;
    WAVEFORMATEX format =
        MakePcmWaveFormat(static_cast<WORD>(info->channels), static_cast<DWORD>(info->rate), kMusicBits);
    // The owner is set before the voice exists, so the callback has its handler list by the time
    // XAudio2 can call it.
    callback_->SetOwner(this);
    if (!XAudio::CreateSourceVoice(format, callback_.get(), &voice_)) return false;
    return XAudioFadeEffect::AttachToVoice(voice_, format.nChannels);
}

bool VorbisSound::SubmitPrimed(int count, bool ended) {
    for (int i = 0; i < count; ++i) {
        XAUDIO2_BUFFER buffer = {};
        buffer.AudioBytes = sizes_[i];
        buffer.pAudioData = buffers_[i];
        // Comes back as the context of OnBufferEnd, which is static and finds its track only
        // through this pointer.
        buffer.pContext = this;
        if (ended && i == count - 1) buffer.Flags = XAUDIO2_END_OF_STREAM;
        if (FAILED(voice_->SubmitSourceBuffer(&buffer, nullptr))) return false;
    }
    return true;
}

// Does not rewind: Stop leaves the queued buffers in the voice, so playing again continues from
// there. To start from the beginning the track must be opened again.
bool VorbisSound::Play(int loops) {
    if (voice_ != nullptr) {
        Stop();
        SetFade(0, 1.0f, 1.0f);
        loopsLeft_ = loops >= 0 ? loops : kEndlessLoops;
        if (FAILED(voice_->Start(0, XAUDIO2_COMMIT_NOW))) return false;
    }
    state_ = SoundStatePlaying;
    return true;
}

bool VorbisSound::Stop() {
    bool ok = true;
    if (voice_ != nullptr) ok = SUCCEEDED(voice_->Stop(XAUDIO2_PLAY_TAILS, XAUDIO2_COMMIT_NOW));
    state_ = SoundStateStopped;
    return ok;
}

bool VorbisSound::Close() {
    // The refills that the flush below causes must not decode or submit; one
    // that is already running finishes before DestroyVoice returns, and only
    // then is the decoder cleared.
    closing_ = true;
    Stop();
    if (voice_ != nullptr) {
        FlushSourceVoice(voice_);
        DestroyVoice();
    }
    if (file_ != nullptr) {
        ov_clear(&decoder_);  // closes the file as well
        std::memset(&decoder_, 0, sizeof decoder_);
        file_ = nullptr;
    }
    state_ = SoundStateFree;
    ringIndex_ = 0;
    endOfFile_ = false;
    loopsLeft_ = 0;
    // Lowered last, when no voice is left to call Refill, so that the next Open starts with
    // refills allowed.
    closing_ = false;
    return true;
}

void VorbisSound::DestroyVoice() {
    voice_->DestroyVoice();
    voice_ = nullptr;
    // Removed only after the voice is gone, because until then the callback thread may be going
    // through the handler list.
    handlers_.RemoveBufferEndHandler(&VorbisSound::OnBufferEnd);
}

bool VorbisSound::SetVolume(float volume) { return SetSourceVoiceVolume(voice_, volume); }

bool VorbisSound::SetFade(int durationMs, float from, float to) {
    return SetSourceVoiceFade(voice_, durationMs, from, to);
}

void VorbisSound::AddBufferEndHandler(VoiceEventHandler handler) { handlers_.AddBufferEndHandler(handler); }

void VorbisSound::RemoveBufferEndHandler(VoiceEventHandler handler) { handlers_.RemoveBufferEndHandler(handler); }

void VorbisSound::OnBufferEnd(void* context) { static_cast<VorbisSound*>(context)->Refill(); }

// With loopsLeft_ at 2, two calls seek back and lower it to 1 and then 0; the third returns false
// and the track ends. The endless value is never lowered.
bool VorbisSound::LoopBack() {
    int32_t loops = loopsLeft_.load();
    if (loops == 0) return false;
    ov_time_seek(&decoder_, 0.0);
    endOfFile_ = false;
    // A Play on the game thread in between sets its own count, which wins.
    if (loops != kEndlessLoops) loopsLeft_.compare_exchange_strong(loops, loops - 1);
    return true;
}

void VorbisSound::Refill() {
    // After the last pass the flag stays set, so the ends of the buffers still queued return here
    // and the voice simply runs dry.
    if (closing_ || endOfFile_) return;
    const uint32_t index = ringIndex_;
    XAUDIO2_BUFFER buffer = {};
    uint32_t size = 0;
    // A step that meets the end with nothing decoded, right after a seek
    // back, would leave its buffer unsubmitted and the ring one buffer short
    // for good; it decodes once more from the start instead.
    for (int attempt = 0; attempt < 2; ++attempt) {
        size = Decode(static_cast<int>(index));
        if (!endOfFile_) break;
        if (!LoopBack()) {
            buffer.Flags = XAUDIO2_END_OF_STREAM;
            break;
        }
        // The short tail before the loop point is queued as it is; the next refill begins with the
        // start of the track.
        if (size > 0) break;
    }
    sizes_[index] = size;
    if (size == 0) return;
    buffer.AudioBytes = size;
    buffer.pAudioData = buffers_[index];
    buffer.pContext = this;
    if (FAILED(voice_->SubmitSourceBuffer(&buffer, nullptr))) return;
    // Advances only after a successful submit, so the index keeps following the order in which the
    // buffers were queued and will end.
    ringIndex_ = (index + 1) % kBufferCount;
}
