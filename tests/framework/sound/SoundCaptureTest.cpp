// What reaches the audio device. Each case plays one stretch of sound and
// announces what the recording of the null sink must show for it (a steady
// tone or a fade of a given length), then leaves a gap of silence; the test
// driver records the sink and checks the stretches in order. Cases that
// must stay silent announce nothing, so any sound from them fails the check.
#include "SoundTestSupport.h"
#include "sound/Sound.h"
#include "sound/VorbisSound.h"
#include "sound/WaveSound.h"
#include "sound/XAudio.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <functional>

namespace {

const DWORD kGapMs = 700;

void Announce(const char* kind, double seconds) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::printf("[capture] %s %.2f %s\n", kind, seconds, test->name());
    std::fflush(stdout);
}

class SoundCaptureTest : public testing::Test {
protected:
    void SetUp() override { soundtest::ClearBoxes(); }
    void TearDown() override {
        Sleep(kGapMs);
        XAudio::Release();
        EXPECT_TRUE(soundtest::Boxes().empty());
    }
};

TEST_F(SoundCaptureTest, WavPlaysOnceForItsLength) {
    WaveSound sound;
    ASSERT_TRUE(sound.Load(soundtest::WriteFile("c-once.wav", soundtest::SineWave(0.8, 440, 0.4)).c_str()));
    ASSERT_TRUE(sound.Play(0));
    Announce("tone", 0.8);
    EXPECT_TRUE(soundtest::WaitFor([&] { return sound.GetState() == SoundStateFree; }, 5000));
}

TEST_F(SoundCaptureTest, WavWithTwoLoopsIsHeardThreeTimes) {
    WaveSound sound;
    ASSERT_TRUE(sound.Load(soundtest::WriteFile("c-loop.wav", soundtest::SineWave(0.4, 550, 0.4, 1)).c_str()));
    ASSERT_TRUE(sound.Play(2));
    Announce("tone", 1.2);
    EXPECT_TRUE(soundtest::WaitFor([&] { return sound.GetState() == SoundStateFree; }, 5000));
}

TEST_F(SoundCaptureTest, LongTrackPlaysOnceAndStaysBusy) {
    VorbisSound music;
    ASSERT_TRUE(music.Open(soundtest::DataPath("long.ogg").c_str()));
    ASSERT_TRUE(music.Play(0));
    Announce("tone", 3.5);
    Sleep(4300);
    EXPECT_TRUE(music.IsBusy());
    EXPECT_TRUE(music.Close());
}

TEST_F(SoundCaptureTest, TrackWithOneLoopIsHeardTwice) {
    VorbisSound music;
    ASSERT_TRUE(music.Open("data\\tone.ogg"));
    ASSERT_TRUE(music.Play(1));
    Announce("tone", 2.0);
    Sleep(2800);
    EXPECT_TRUE(music.Close());
}

// Shorter than one stream buffer: every refill meets the end of the file.
TEST_F(SoundCaptureTest, ShortTrackLoopsPastItsLength) {
    VorbisSound music;
    ASSERT_TRUE(music.Open(soundtest::DataPath("blip.ogg").c_str()));
    ASSERT_TRUE(music.Play(-1));
    Announce("tone", 2.5);
    Sleep(2500);
    EXPECT_TRUE(music.Close());
}

TEST_F(SoundCaptureTest, MusicFadeOutDropsTheLevel) {
    InitSound(nullptr);
    const int slot = PlayMusic("data\\tone.ogg", -1, 1.0f);
    ASSERT_EQ(slot, 0);
    Announce("fade", 1.5);
    Sleep(500);
    EXPECT_TRUE(FadeMusic(slot, 1000, 1.0f, 0.0f));
    Sleep(1600);
    EXPECT_TRUE(StopMusic(slot));
    ShutdownSound();
}

TEST_F(SoundCaptureTest, EffectFadeOutDropsTheLevel) {
    WaveSound sound;
    ASSERT_TRUE(sound.Load(soundtest::WriteFile("c-fade.wav", soundtest::SineWave(0.5, 440, 0.4)).c_str()));
    ASSERT_TRUE(sound.Play(-1));
    ASSERT_TRUE(sound.SetFade(1000, 1.0f, 0.0f));
    Announce("fade", 1.0);
    Sleep(1500);
    EXPECT_TRUE(sound.Release());
}

// The volume reaches the voice before it starts: not even the first
// processing pass may come out at full level.
TEST_F(SoundCaptureTest, MusicStartedAtZeroVolumeStaysSilent) {
    InitSound(nullptr);
    for (int i = 0; i < 10; ++i) {
        const int slot = PlayMusic(soundtest::DataPath("long.ogg").c_str(), -1, 0.0f);
        ASSERT_EQ(slot, 0);
        Sleep(100);
        EXPECT_TRUE(StopMusic(slot));
    }
    const int effect = PlaySe(soundtest::WriteFile("c-quiet.wav", soundtest::SineWave(0.3, 440, 0.4)).c_str(), 0, 0.0f);
    EXPECT_EQ(effect, 0);
    Sleep(500);
    ShutdownSound();
}

}  // namespace
