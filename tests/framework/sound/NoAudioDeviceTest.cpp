// Without any audio device (the driver runs these with no sound server): the
// engine's failure is reported once, then the game goes on silently.
#include "SoundTestSupport.h"
#include "sound/Sound.h"
#include "sound/WaveSound.h"
#include "sound/XAudio.h"
#include "sound/XAudio2Versions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace {

// A machine with a sound card of its own still has a device without the
// sound server.
bool AudioDeviceExists() {
    UINT32 devices = 0;
    // COM is set up and shut down on a thread of its own, which leaves the calling thread's COM
    // state alone. Any failure on the way leaves the count at 0, which reads as no device.
    std::thread([&] {
        if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return;
        XAudio2Engine* engine = nullptr;
        if (SUCCEEDED(CoCreateInstance(kClsidXAudio21, nullptr, CLSCTX_INPROC_SERVER, kIidXAudio21,
                                       reinterpret_cast<void**>(&engine)))) {
            if (SUCCEEDED(engine->Initialize(0, XAUDIO2_DEFAULT_PROCESSOR))) engine->GetDeviceCount(&devices);
            // The engine must go before COM is shut down on this thread.
            engine->Release();
        }
        CoUninitialize();
    }).join();
    return devices > 0;
}

class NoAudioDeviceTest : public testing::Test {
protected:
    void SetUp() override {
        // A skip leaves SetUp at once and the test body does not run, but GoogleTest still calls
        // TearDown.
        if (std::getenv("KV_EXPECT_NO_AUDIO_DEVICE") == nullptr) GTEST_SKIP() << "needs a run without audio device";
        if (AudioDeviceExists()) GTEST_SKIP() << "an audio device is present all the same";
        soundtest::ClearBoxes();
    }
    void TearDown() override { XAudio::Release(); }
};

TEST_F(NoAudioDeviceTest, EngineFailureIsShownOnceThenSoundIsSilent) {
    const std::string wav = soundtest::WriteFile("nodev.wav", soundtest::SineWave(0.2, 440, 0.5));
    InitSound(nullptr);
    // The slot number comes back even though no sound could be loaded; the failure shows in the
    // message box instead.
    EXPECT_EQ(PlaySe(wav.c_str(), 0, 1.0f), 0);
    ASSERT_EQ(soundtest::Boxes().size(), 1u);
    EXPECT_FALSE(soundtest::Boxes()[0].wide);
    EXPECT_EQ(soundtest::Boxes()[0].text, "Failed: XAudio::CreateMasteringVoice");
    EXPECT_EQ(soundtest::Boxes()[0].caption, L"Error");
    EXPECT_EQ(XAudio::GetXAudio2(), nullptr);

    EXPECT_EQ(PlaySe(wav.c_str(), -1, 1.0f), 0);  // the failed load left the slot free
    // Music also gets its slot without an engine. The fade is refused, stopping still succeeds,
    // and no second box may appear.
    const int slot = PlayMusic("data\\tone.ogg", -1, 1.0f);
    EXPECT_EQ(slot, 0);
    EXPECT_FALSE(FadeMusic(slot, 100, 1.0f, 0.0f));
    EXPECT_TRUE(StopMusic(slot));
    EXPECT_TRUE(ShutdownSound());
    EXPECT_EQ(soundtest::Boxes().size(), 1u);
}

TEST_F(NoAudioDeviceTest, ReleaseAfterFailureTouchesOnlyWhatWasMade) {
    // Starts as a failure, so a thread that leaves early cannot pass the final check.
    HRESULT again = E_FAIL;
    std::thread([&] {
        if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return;
        XAudio::GetInstance();
        WaveSound sound;
        EXPECT_FALSE(sound.Load(soundtest::WriteFile("nodev2.wav", soundtest::SineWave(0.1, 440, 0.5)).c_str()));
        EXPECT_TRUE(XAudio::Release());
        // A second release finds nothing left and must still report success.
        EXPECT_TRUE(XAudio::Release());
        // Shows that the two releases did not undo the COM initialisation this thread made for
        // itself.
        again = CoInitializeEx(nullptr, COINIT_MULTITHREADED);  // S_FALSE: still initialised
        // S_FALSE also counts as an initialisation, so two calls are needed to balance the two
        // above.
        CoUninitialize();
        CoUninitialize();
    }).join();
    EXPECT_EQ(again, S_FALSE);
    EXPECT_EQ(soundtest::Boxes().size(), 1u);
}

}  // namespace
