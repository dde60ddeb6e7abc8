// The fade effect driven the way XAudio2 drives it: locked to a float
// format, handed parameter blocks and processing buffers in place.
#include "sound/XAudioFadeEffect.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// For gains worked out in float, where the order of operations may change the last digits.
const float kTolerance = 1e-6f;

// Owns one effect from creation to release and keeps it locked in between, since XAudio2 processes
// only with a locked effect. The sample rate given here sets how many frames a fade takes.
class FadeHarness {
public:
    explicit FadeHarness(uint32_t rate = 44100, uint16_t channels = 2) : channels_(channels) {
        EXPECT_EQ(XAudioFadeEffect::CreateInstance(nullptr, 0, &effect_), S_OK);
        format_.wFormatTag = WAVE_FORMAT_IEEE_FLOAT;
        format_.nChannels = channels;
        format_.nSamplesPerSec = rate;
        format_.wBitsPerSample = 32;
        // Two float channels take 8 bytes a frame.
        format_.nBlockAlign = static_cast<WORD>(channels * 4);
        format_.nAvgBytesPerSec = rate * format_.nBlockAlign;
        format_.cbSize = 0;
        XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS lock = {&format_, 4096};
        // One record describes both input and output, because the effect works in place and the
        // two formats must match.
        EXPECT_EQ(effect_->LockForProcess(1, &lock, 1, &lock), S_OK);
    }
    ~FadeHarness() {
        effect_->UnlockForProcess();
        effect_->Release();
    }

    void Send(const FadeEffectParams& parameters) { effect_->SetParameters(&parameters, sizeof parameters); }

    // Reads back the effect's own block, which shows how far a fade has come: position, last gain
    // and whether it still runs.
    FadeEffectParams Parameters() {
        FadeEffectParams parameters;
        effect_->GetParameters(&parameters, sizeof parameters);
        return parameters;
    }

    // One pass over a buffer of ones: what comes out is the gain per sample.
    std::vector<float> Pass(uint32_t frames, XAPO_BUFFER_FLAGS flags = XAPO_BUFFER_VALID) {
        std::vector<float> samples(static_cast<size_t>(frames) * channels_, 1.0f);
        XAPO_PROCESS_BUFFER_PARAMETERS in = {samples.data(), flags, frames};
        // Shares the samples with the input. It starts as silent with no frames, so a valid flag
        // and a frame count seen afterwards were set by Process.
        XAPO_PROCESS_BUFFER_PARAMETERS out = {samples.data(), XAPO_BUFFER_SILENT, 0};
        effect_->Process(1, &in, 1, &out, TRUE);
        lastOutput_ = out;
        return samples;
    }

    const XAPO_PROCESS_BUFFER_PARAMETERS& LastOutput() const { return lastOutput_; }
    // The first channel of a frame.
    float Frame(const std::vector<float>& samples, size_t frame) const { return samples[frame * channels_]; }

private:
    XAudioFadeEffect* effect_ = nullptr;
    WAVEFORMATEX format_ = {};
    uint16_t channels_;
    XAPO_PROCESS_BUFFER_PARAMETERS lastOutput_ = {};
};

// One second is 44100 frames, and the pass covers frames 0 to 440. The last, at sample 880 in
// stereo, has gain 1 - 440/44100, about 0.990. Position then names the next frame, 441, while gain
// is the one last applied.
TEST(XAudioFadeEffect, OneSecondFadeFirstPass) {
    FadeHarness fade;
    fade.Send(XAudioFadeEffect::MakeFade(1000, 1.0f, 0.0f));
    std::vector<float> out = fade.Pass(441);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], 1.0f);
    EXPECT_NEAR(out[880], 1.0f - 440.0f / 44100.0f, kTolerance);
    EXPECT_EQ(out[880], out[881]);  // both channels of a frame
    FadeEffectParams after = fade.Parameters();
    EXPECT_EQ(after.enabled, 1);
    EXPECT_EQ(after.position, 441u);
    EXPECT_NEAR(after.gain, 1.0f - 440.0f / 44100.0f, kTolerance);
    // The next pass continues from there.
    EXPECT_NEAR(fade.Pass(1)[0], 1.0f - 441.0f / 44100.0f, kTolerance);
}

// With no duration both gains are ignored, even 2 and 3, and the level is 1. This differs from a
// block that is off: it stays enabled and counts frames.
TEST(XAudioFadeEffect, ZeroDurationIsUnityGain) {
    const float gains[][2] = {{0.0f, 0.5f}, {2.0f, 3.0f}, {1.0f, 1.0f}};
    for (const auto& g : gains) {
        FadeHarness fade;
        fade.Send(XAudioFadeEffect::MakeFade(0, g[0], g[1]));
        for (float sample : fade.Pass(300)) ASSERT_EQ(sample, 1.0f);
        // The reset a play sends keeps counting with its constant gain.
        EXPECT_EQ(fade.Parameters().position, 300u);
        EXPECT_EQ(fade.Parameters().enabled, 1);
    }
}

TEST(XAudioFadeEffect, DefaultBlockLeavesSamplesAlone) {
    FadeHarness fade;
    fade.Send(FadeEffectParams());
    for (float sample : fade.Pass(128)) ASSERT_EQ(sample, 1.0f);
    // No frames were counted, so the samples passed by a disabled effect and not through a fade
    // with gain 1.
    EXPECT_EQ(fade.Parameters().position, 0u);
}

TEST(XAudioFadeEffect, EndOfFadeHoldsTheEndGain) {
    FadeHarness fade(1000, 2);  // T = 1000 frames for 1000 ms
    fade.Send(XAudioFadeEffect::MakeFade(1000, 1.0f, 0.25f));
    for (uint32_t start : {0u, 300u, 600u}) {
        EXPECT_EQ(fade.Parameters().position, start);
        fade.Pass(300);
    }
    EXPECT_EQ(fade.Parameters().position, 900u);
    // Runs from frame 900 to 1199 and crosses the end at 1000. Its frame 0 has gain 1 - 0.75 * 0.9
    // = 0.325, its frame 99 is the last of the ramp, and from frame 100 on the end gain holds.
    std::vector<float> fourth = fade.Pass(300);
    EXPECT_NEAR(fade.Frame(fourth, 0), 1.0f - 0.75f * 0.9f, kTolerance);
    EXPECT_NEAR(fade.Frame(fourth, 99), 1.0f - 0.75f * 0.999f, kTolerance);
    for (size_t f = 100; f < 300; ++f) ASSERT_FLOAT_EQ(fade.Frame(fourth, f), 0.25f) << f;
    FadeEffectParams ended = fade.Parameters();
    // The fade switches itself off at its end, yet the end gain must go on being applied, as the
    // passes below check.
    EXPECT_EQ(ended.enabled, 0);
    EXPECT_FLOAT_EQ(ended.gain, 0.25f);
    // Later passes start at the end: no ramp back from the gain at 900.
    for (int pass = 0; pass < 3; ++pass) {
        for (float sample : fade.Pass(300)) ASSERT_FLOAT_EQ(sample, 0.25f);
    }
}

TEST(XAudioFadeEffect, FrameCountFollowsTheLockedRate) {
    FadeHarness fade(22050, 1);
    fade.Send(XAudioFadeEffect::MakeFade(1000, 1.0f, 0.0f));
    std::vector<float> out = fade.Pass(11025);
    // Halfway through 22050 frames the gain is about 0.5. A count fixed to 44100 would give about
    // 0.75.
    EXPECT_NEAR(out[11024], 1.0f - 11024.0f / 22050.0f, kTolerance);
}

TEST(XAudioFadeEffect, LongFadeDoesNotOverflow) {
    // 100 s at 44.1 kHz is 4,410,000 frames; 100,000 × 44,100 does not fit
    // 32 bits, and a wrapped count would end the fade after 2.6 s.
    FadeHarness fade;
    fade.Send(XAudioFadeEffect::MakeFade(100000, 1.0f, 0.0f));
    std::vector<float> last;
    // 300 passes of 441 frames make 132300 frames, or 3 s, which lies past the 2.6 s where a
    // wrapped count would end. The gain should still be about 0.97.
    for (int pass = 0; pass < 300; ++pass) last = fade.Pass(441);
    EXPECT_NEAR(fade.Frame(last, 440), 1.0f - 132299.0f / 4410000.0f, 1e-5f);
    EXPECT_EQ(fade.Parameters().enabled, 1);
}

TEST(XAudioFadeEffect, SilentBufferPassesUntouched) {
    FadeHarness fade;
    fade.Send(XAudioFadeEffect::MakeFade(1000, 0.5f, 0.0f));
    // Ones come out although the fade starts at 0.5, and the position stays 0: a fade does not
    // advance during silence.
    for (float sample : fade.Pass(441, XAPO_BUFFER_SILENT)) ASSERT_EQ(sample, 1.0f);
    EXPECT_EQ(fade.Parameters().position, 0u);
    EXPECT_EQ(fade.LastOutput().BufferFlags, XAPO_BUFFER_SILENT);
}

TEST(XAudioFadeEffect, OutputRecordIsFilled) {
    FadeHarness fade;
    fade.Pass(300);
    EXPECT_EQ(fade.LastOutput().BufferFlags, XAPO_BUFFER_VALID);
    EXPECT_EQ(fade.LastOutput().ValidFrameCount, 300u);
}

TEST(XAudioFadeEffect, NewBlockReplacesRunningFade) {
    FadeHarness fade;
    fade.Send(XAudioFadeEffect::MakeFade(1000, 1.0f, 0.0f));
    fade.Pass(441);
    // Sent 441 frames into a running fade. The new block brings its own position, so ten more
    // frames give 10 and not 451.
    fade.Send(XAudioFadeEffect::MakeFade(0, 1.0f, 1.0f));
    EXPECT_EQ(fade.Pass(10)[0], 1.0f);
    EXPECT_EQ(fade.Parameters().position, 10u);
}

}  // namespace
