// The slot rules of the sound API on a real engine, all at volume 0.
#include "SoundTestSupport.h"
#include "sound/Sound.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

// Each test starts with a newly initialised sound system and two generated files: one of 5 seconds
// to keep a slot busy and one of 0.05 to end quickly. TearDown also demands that no message box
// was shown, so even the tests with missing or damaged files must fail quietly.
class SoundApiTest : public testing::Test {
protected:
    void SetUp() override {
        soundtest::ClearBoxes();
        InitSound(nullptr);
        longWav_ = soundtest::WriteFile("api-long.wav", soundtest::SineWave(5.0, 440, 0.5, 1, 22050));
        shortWav_ = soundtest::WriteFile("api-short.wav", soundtest::SineWave(0.05, 440, 0.5));
    }
    void TearDown() override {
        EXPECT_TRUE(ShutdownSound());
        EXPECT_TRUE(soundtest::Boxes().empty());
    }
    std::string longWav_;
    std::string shortWav_;
};

TEST_F(SoundApiTest, TwentyEffectsAtOnceAndTheNextIsDropped) {
    // Slots are handed out from 0 upwards, and the long sound keeps all of them busy until the
    // loop ends.
    for (int i = 0; i < kSoundEffectSlots; ++i) EXPECT_EQ(PlaySe(longWav_.c_str(), 0, 0.0f), i);
    EXPECT_EQ(PlaySe(longWav_.c_str(), 0, 0.0f), -1);
    EXPECT_EQ(FindFreeSe(), -1);
}

TEST_F(SoundApiTest, EndedEffectGivesItsSlotBack) {
    ASSERT_EQ(PlaySe(shortWav_.c_str(), 0, 0.0f), 0);
    EXPECT_EQ(PlaySe(longWav_.c_str(), 0, 0.0f), 1);
    // Slot 1 holds the long sound, so 0 from FindFreeSe means the short one has ended. The wait is
    // limited to 5 seconds, and unsigned subtraction stays right if the tick count wraps.
    const DWORD start = GetTickCount();
    while (FindFreeSe() != 0 && GetTickCount() - start < 5000) Sleep(20);
    EXPECT_EQ(PlaySe(shortWav_.c_str(), 0, 0.0f), 0);
}

TEST_F(SoundApiTest, EffectThatFailsToLoadLeavesItsSlotFree) {
    // The file breaks off after nine bytes, inside its header. Both failed loads return 0, and the
    // next good sound gets 0 again, so neither kept the slot.
    const std::string damaged = soundtest::WriteFile("api-damaged.wav", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W'});
    EXPECT_EQ(PlaySe((soundtest::ScratchDir() + "missing.wav").c_str(), 0, 1.0f), 0);
    EXPECT_EQ(PlaySe(damaged.c_str(), 0, 1.0f), 0);
    EXPECT_EQ(PlaySe(longWav_.c_str(), -1, 0.0f), 0);
    EXPECT_EQ(PlaySe(longWav_.c_str(), -1, 0.0f), 1);
}

TEST_F(SoundApiTest, MusicSlotsAreBusyFromStartUntilStopped) {
    const std::string track = soundtest::DataPath("long.ogg");
    EXPECT_EQ(LoadMusic(track.c_str()), 0);
    EXPECT_EQ(LoadMusic(track.c_str()), 0);  // loaded, not started: taken again
    StartMusic(0, -1, 0.0f);
    EXPECT_EQ(LoadMusic(track.c_str()), 1);
    StartMusic(1, -1, 0.0f);
    // Both music slots are started, so a third load finds none, and PlayMusic fails the same way
    // until slot 0 is stopped.
    EXPECT_EQ(LoadMusic(track.c_str()), -1);
    EXPECT_EQ(PlayMusic(track.c_str(), -1, 0.0f), -1);
    EXPECT_TRUE(StopMusic(0));
    EXPECT_EQ(PlayMusic(track.c_str(), 0, 0.0f), 0);
    EXPECT_TRUE(FadeMusic(0, 500, 0.0f, 0.0f));
}

TEST_F(SoundApiTest, SlotsOutsideTheRangeAreRefused) {
    EXPECT_FALSE(StopMusic(2));
    EXPECT_FALSE(StopMusic(-1));
    EXPECT_FALSE(FadeMusic(-1, 1000, 1.0f, 0.0f));
    EXPECT_FALSE(FadeMusic(2, 1000, 1.0f, 0.0f));
    // StartMusic has no result to check. These calls must simply do nothing, and slot 0 is still
    // free for the next line.
    StartMusic(-1, 0, 1.0f);
    StartMusic(2, 0, 1.0f);
    EXPECT_EQ(PlayMusic((soundtest::ScratchDir() + "missing.ogg").c_str(), 0, 1.0f), 0);
    EXPECT_TRUE(StopMusic(0));
}

TEST_F(SoundApiTest, OpenPlayCloseStressOnOneSlot) {
    const std::string tracks[] = {soundtest::DataPath("long.ogg"), soundtest::DataPath("blip.ogg")};
    for (int i = 0; i < 60; ++i) {
        ASSERT_EQ(PlayMusic(tracks[i % 2].c_str(), -1, 0.0f), 0) << i;
        if (i % 3 == 0) FadeMusic(0, 200, 1.0f, 0.0f);
        // Waits from 0 to 34 milliseconds in a changing pattern, such as 44 % 35 = 9 for i = 4, so
        // that the stop lands at different points of playback. Every third round also has a fade
        // under way.
        Sleep(static_cast<DWORD>((i * 11) % 35));
        ASSERT_TRUE(StopMusic(0)) << i;
    }
}

TEST_F(SoundApiTest, SecondInitStartsAgainWithFreeSlots) {
    EXPECT_EQ(PlaySe(longWav_.c_str(), -1, 0.0f), 0);
    EXPECT_EQ(PlayMusic(soundtest::DataPath("long.ogg").c_str(), -1, 0.0f), 0);
    // A second start without a shutdown between must drop the playing effect and music, so both
    // kinds begin at slot 0 again.
    InitSound(nullptr);
    EXPECT_EQ(PlaySe(longWav_.c_str(), 0, 0.0f), 0);
    EXPECT_EQ(LoadMusic(soundtest::DataPath("long.ogg").c_str()), 0);
}

TEST_F(SoundApiTest, NothingPlaysAfterShutdown) {
    EXPECT_EQ(PlaySe(shortWav_.c_str(), 0, 0.0f), 0);
    // TearDown shuts down once more after this, so a repeated shutdown must also return true.
    ASSERT_TRUE(ShutdownSound());
    EXPECT_EQ(PlaySe(shortWav_.c_str(), 0, 0.0f), -1);
    EXPECT_EQ(LoadMusic(soundtest::DataPath("long.ogg").c_str()), -1);
    EXPECT_FALSE(StopMusic(0));
    EXPECT_FALSE(FadeMusic(0, 100, 1.0f, 0.0f));
}

}  // namespace
