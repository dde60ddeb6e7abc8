// The engine holder and the two kinds of voice on a real XAudio2 engine.
// Everything here plays at volume 0: what is heard is checked elsewhere.
#include "SoundTestSupport.h"
#include "sound/VorbisSound.h"
#include "sound/WaveSound.h"
#include "sound/XAudio.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// Shared set-up of three suites: the aliases below give each its own suite name with the same
// hooks. A test fails if any message box was recorded while it ran, even when its own checks pass.
class EngineTest : public testing::Test {
protected:
    void SetUp() override { soundtest::ClearBoxes(); }
    void TearDown() override {
        // The sounds are locals of the test body, so their destructors have already run when the
        // engine goes. The boxes are read after the release, so one raised while the engine shuts
        // down counts too.
        XAudio::Release();
        EXPECT_TRUE(soundtest::Boxes().empty());
    }
};

using XAudioTest = EngineTest;
using WaveSoundTest = EngineTest;
using VorbisSoundTest = EngineTest;

// GetXAudio2 only reports the engine and gives null after a release; it is GetInstance that builds
// it, here for a second time at the end. A release with nothing held still returns true.
TEST_F(XAudioTest, EngineIsMadeOnceAndReleased) {
    XAudio* first = XAudio::GetInstance();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(XAudio::GetXAudio2(), nullptr);
    EXPECT_EQ(XAudio::GetInstance(), first);
    EXPECT_TRUE(XAudio::Release());
    EXPECT_EQ(XAudio::GetXAudio2(), nullptr);
    EXPECT_TRUE(XAudio::Release());
    XAudio::GetInstance();
    EXPECT_NE(XAudio::GetXAudio2(), nullptr);
}

// COM is initialised by the engine holder only for as long as it holds the
// engine, and a thread that already lives in another apartment keeps it.
TEST_F(XAudioTest, ReleaseLeavesTheCallersComAlone) {
    // A COM apartment belongs to a thread, so each model gets a new thread that has not
    // initialised COM yet.
    for (DWORD model : {COINIT_MULTITHREADED, COINIT_APARTMENTTHREADED}) {
        SCOPED_TRACE(model);
        // Both results start as failures, so a thread that returns early fails the checks after
        // the join.
        HRESULT again = E_FAIL;
        bool engine = false;
        std::thread([&] {
            if (FAILED(CoInitializeEx(nullptr, model))) return;
            XAudio::GetInstance();
            engine = XAudio::GetXAudio2() != nullptr;
            XAudio::Release();
            again = CoInitializeEx(nullptr, model);  // S_FALSE: still initialised
            // Two calls, one for each successful CoInitializeEx of this thread. Had Release undone
            // the caller's initialisation, the second one would have returned S_OK instead of
            // S_FALSE.
            CoUninitialize();
            CoUninitialize();
        }).join();
        EXPECT_TRUE(engine);
        EXPECT_EQ(again, S_FALSE);
    }
}

// The argument of Play counts repeats after the first pass: 2 plays the 0.1 s file three times,
// about 0.3 s, far inside the 5 s limit. A finished sound goes back to free by itself, while a
// stopped one stays stopped until Release.
TEST_F(WaveSoundTest, FiniteLoopsEndFreeEndlessLoopsUntilReleased) {
    const std::string path = soundtest::WriteFile("short.wav", soundtest::SineWave(0.1, 440, 0.5));
    WaveSound sound;
    ASSERT_TRUE(sound.Load(path.c_str()));
    EXPECT_EQ(sound.GetState(), SoundStateFree);
    ASSERT_TRUE(sound.SetVolume(0.0f));
    ASSERT_TRUE(sound.Play(2));
    EXPECT_NE(sound.GetState(), SoundStateStopped);
    EXPECT_TRUE(soundtest::WaitFor([&] { return sound.GetState() == SoundStateFree; }, 5000));

    ASSERT_TRUE(sound.Play(-1));
    // Five times the length of the file, so a sound that did not loop would have ended by now.
    Sleep(500);
    EXPECT_EQ(sound.GetState(), SoundStatePlaying);
    EXPECT_TRUE(sound.Stop());
    EXPECT_EQ(sound.GetState(), SoundStateStopped);
    EXPECT_TRUE(sound.Release());
    EXPECT_EQ(sound.GetState(), SoundStateFree);
    EXPECT_FALSE(sound.HasVoice());
}

// Before Load there is no voice, so volume and fade are both refused.
TEST_F(WaveSoundTest, VolumeAndFadeNeedAVoiceAndStayInRange) {
    WaveSound sound;
    EXPECT_FALSE(sound.SetVolume(1.0f));
    EXPECT_FALSE(sound.SetFade(100, 1.0f, 0.0f));
    const std::string path = soundtest::WriteFile("volume.wav", soundtest::SineWave(0.1, 440, 0.5, 1, 22050));
    ASSERT_TRUE(sound.Load(path.c_str()));
    // 16777216 is XAudio2's limit for a volume and is accepted with either sign; 17000000 lies
    // beyond it.
    const struct {
        float volume;
        bool ok;
    } cases[] = {{16777216.0f, true}, {-16777216.0f, true}, {0.0f, true}, {17000000.0f, false}, {-17000000.0f, false}};
    for (const auto& c : cases) EXPECT_EQ(sound.SetVolume(c.volume), c.ok) << c.volume;
    EXPECT_TRUE(sound.SetFade(100, 1.0f, 0.0f));
}

// A failing Load does not keep the old sound: it goes first, even while it is playing in an
// endless loop, and the object ends up free and without a voice, ready for another Load.
TEST_F(WaveSoundTest, LoadReplacesWhatTheSoundHeld) {
    WaveSound sound;
    const std::string first = soundtest::WriteFile("first.wav", soundtest::SineWave(1.0, 440, 0.5));
    // Eight bytes that end after the RIFF size field, so there is neither a WAVE mark nor a chunk.
    const std::string damaged = soundtest::WriteFile("damaged.wav", {'R', 'I', 'F', 'F', 1, 0, 0, 0});
    ASSERT_TRUE(sound.Load(first.c_str()));
    sound.SetVolume(0.0f);
    ASSERT_TRUE(sound.Play(-1));
    EXPECT_FALSE(sound.Load(damaged.c_str()));
    EXPECT_FALSE(sound.HasVoice());
    EXPECT_EQ(sound.GetState(), SoundStateFree);
    ASSERT_TRUE(sound.Load(first.c_str()));
    EXPECT_TRUE(sound.HasVoice());
}

// The game's own sounds, rendered into the run directory by the build.
const char kGameSounds[] = "..\\..\\game\\data\\sounds\\";

TEST_F(WaveSoundTest, GameEffectsLoad) {
    for (const char* name : {"click.wav", "slap.wav", "unclick.wav"}) {
        WaveSound sound;
        EXPECT_TRUE(sound.Load((std::string(kGameSounds) + name).c_str())) << name;
    }
}

TEST_F(VorbisSoundTest, GameMusicOpensAndPlays) {
    // The wait gives streaming a moment to start, so that Close meets a track in play and not one
    // just queued.
    for (const char* name : {"title.ogg", "eyecatch.ogg", "introduction.ogg", "stage_room.ogg"}) {
        VorbisSound music;
        ASSERT_TRUE(music.Open((std::string(kGameSounds) + name).c_str())) << name;
        music.SetVolume(0.0f);
        EXPECT_TRUE(music.Play(-1));
        Sleep(50);
        EXPECT_TRUE(music.Close());
    }
}

TEST_F(VorbisSoundTest, CloseOfANeverOpenedTrackOnlyResets) {
    VorbisSound music;
    EXPECT_TRUE(music.Close());
    EXPECT_FALSE(music.IsBusy());
    EXPECT_FALSE(music.HasVoice());
    // Stop succeeds without a voice and still changes the state, which is why the track now counts
    // as busy.
    EXPECT_TRUE(music.Stop());
    EXPECT_TRUE(music.IsBusy());  // stopped counts as busy until closed
    EXPECT_TRUE(music.Close());
    EXPECT_FALSE(music.IsBusy());
}

TEST_F(VorbisSoundTest, OpenRefusesWhatIsNotOggVorbis) {
    VorbisSound music;
    EXPECT_FALSE(music.Open(soundtest::DataPath("no-such.ogg").c_str()));
    // A valid WAV under an .ogg name: the content decides, not the extension.
    const std::string wav = soundtest::WriteFile("not-ogg.ogg", soundtest::SineWave(0.1, 440, 0.5));
    EXPECT_FALSE(music.Open(wav.c_str()));
    EXPECT_FALSE(music.IsBusy());
    EXPECT_FALSE(music.HasVoice());
}

// Unlike a WaveSound, a track does not become free at its end. It keeps reporting that it plays
// until Close, so the owner has to close it.
TEST_F(VorbisSoundTest, OpenedTrackIsFreeUntilPlayedAndBusyAfterItsEnd) {
    VorbisSound music;
    ASSERT_TRUE(music.Open(soundtest::DataPath("blip.ogg").c_str()));
    EXPECT_TRUE(music.HasVoice());
    EXPECT_FALSE(music.IsBusy());
    ASSERT_TRUE(music.SetVolume(0.0f));
    ASSERT_TRUE(music.Play(0));
    Sleep(400);  // four times the track's length
    EXPECT_TRUE(music.IsBusy());
    EXPECT_EQ(music.GetState(), SoundStatePlaying);
    EXPECT_TRUE(music.Close());
    EXPECT_FALSE(music.IsBusy());
}

TEST_F(VorbisSoundTest, EmptyStreamOpensAndPlaysNothing) {
    VorbisSound music;
    ASSERT_TRUE(music.Open(soundtest::DataPath("empty.ogg").c_str()));
    // Endless looping over a stream that yields nothing: Play and Close must still return.
    ASSERT_TRUE(music.Play(-1));
    Sleep(200);
    EXPECT_TRUE(music.Close());
}

// Atomic because XAudio2's thread counts up while the test thread reads.
std::atomic<int> slowCallbacks(0);
std::atomic<int> callbacksThatSawTheDecoderGone(0);

// Runs on XAudio2's thread ahead of the track's own refill and takes long
// enough for the game thread to start closing meanwhile.
void SlowBufferEnd(void* context) {
    // Counted before the sleep, so the waiting test learns of the callback while it is still
    // running.
    ++slowCallbacks;
    Sleep(40);
    if (!static_cast<VorbisSound*>(context)->IsOpen()) ++callbacksThatSawTheDecoderGone;
}

TEST_F(VorbisSoundTest, CloseClearsTheDecoderOnlyAfterRunningCallbacks) {
    VorbisSound music;
    music.AddBufferEndHandler(SlowBufferEnd);  // no voice yet: first in the list
    ASSERT_TRUE(music.Open(soundtest::DataPath("long.ogg").c_str()));
    music.SetVolume(0.0f);
    ASSERT_TRUE(music.Play(-1));
    // WaitFor polls about every 5 ms and the callback sleeps 40 ms, so Close normally begins with
    // the callback still asleep. If Close cleared the decoder without waiting for it, the callback
    // would wake to a closed track and count it.
    ASSERT_TRUE(soundtest::WaitFor([] { return slowCallbacks.load() > 0; }, 5000));
    EXPECT_TRUE(music.Close());
    EXPECT_FALSE(music.IsOpen());
    EXPECT_EQ(callbacksThatSawTheDecoderGone.load(), 0);
    music.RemoveBufferEndHandler(SlowBufferEnd);
}

// Closing while XAudio2's thread refills the ring: the decoder must outlive
// every refill. Short waits hit the close at every point of a refill.
TEST_F(VorbisSoundTest, CloseWhileStreamingStress) {
    // One object serves all rounds, so whatever a Close leaves behind meets the next Open.
    VorbisSound music;
    const std::string tracks[] = {soundtest::DataPath("long.ogg"), soundtest::DataPath("blip.ogg"),
                                  soundtest::DataPath("empty.ogg")};
    for (int i = 0; i < 60; ++i) {
        // The track changes with i % 3 and the loop mode with i % 2, so six rounds cover every
        // pair.
        ASSERT_TRUE(music.Open(tracks[i % 3].c_str())) << i;
        music.SetVolume(0.0f);
        ASSERT_TRUE(music.Play(i % 2 == 0 ? -1 : 0));
        // 7 and 40 share no factor, so 40 rounds in a row give each wait from 0 to 39 ms once: 0,
        // 7, 14, 21, 28, 35, 2 and so on.
        Sleep(static_cast<DWORD>((i * 7) % 40));
        ASSERT_TRUE(music.Close());
        EXPECT_FALSE(music.HasVoice());
    }
}

}  // namespace
