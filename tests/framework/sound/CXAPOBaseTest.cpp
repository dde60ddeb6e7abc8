// The XAPO base layer as XAudio2 sees it: interface lookup under the
// identifiers of old and new engines, reference counts, the registration
// record, format negotiation and the parameter blocks.
#include "sound/XAudioFadeEffect.h"

#include <gtest/gtest.h>

#include <cwchar>

namespace {

// Describes 32-bit float samples with the derived fields kept consistent: 2 channels at 44100 give
// a block of 8 bytes and 352800 bytes a second.
WAVEFORMATEX FloatFormat(WORD channels, DWORD rate) {
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_IEEE_FLOAT;
    format.nChannels = channels;
    format.nSamplesPerSec = rate;
    format.wBitsPerSample = 32;
    format.nBlockAlign = static_cast<WORD>(channels * 4);
    format.nAvgBytesPerSec = rate * format.nBlockAlign;
    return format;
}

// Every test gets a new effect holding one reference. TearDown gives that one back and expects 0,
// so a test that leaks a reference, or releases one too many, fails there.
class XapoBaseTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(XAudioFadeEffect::CreateInstance(nullptr, 0, &effect_), S_OK); }
    void TearDown() override { EXPECT_EQ(effect_->Release(), 0u); }
    XAudioFadeEffect* effect_ = nullptr;
};

TEST_F(XapoBaseTest, AnswersOldAndNewInterfaceIds) {
    // The effect reaches IUnknown through both of its interfaces, so the cast has to name one of
    // them to be unambiguous.
    IUnknown* unknown = static_cast<IXAPO*>(effect_);
    const IID* found[] = {&IID_IUnknown, &kIidXapoLegacy, &kIidXapo, &kIidXapoParametersLegacy, &kIidXapoParameters};
    for (const IID* iid : found) {
        void* object = nullptr;
        ASSERT_EQ(unknown->QueryInterface(*iid, &object), S_OK);
        EXPECT_NE(object, nullptr);
        // A successful QueryInterface adds a reference, which has to be returned or the count in
        // TearDown is wrong.
        static_cast<IUnknown*>(object)->Release();
    }
    void* parameters = nullptr;
    unknown->QueryInterface(kIidXapoParametersLegacy, &parameters);
    // The address matters, not just success: the caller will use the pointer as IXAPOParameters,
    // so it must point to that part of the object and not to its first base.
    EXPECT_EQ(parameters, static_cast<IXAPOParameters*>(effect_));
    static_cast<IUnknown*>(parameters)->Release();

    // Starts as a non-null value so that the check below proves the failed call cleared it.
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(unknown->QueryInterface(IID_IClassFactory, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
}

TEST_F(XapoBaseTest, ReferencesCountThroughEitherInterface) {
    // Counting starts from the fixture's own reference. Both interfaces must move the same
    // counter, and the test ends at 1 to leave that reference for TearDown.
    EXPECT_EQ(effect_->AddRef(), 2u);
    IXAPOParameters* parameters = effect_;
    EXPECT_EQ(parameters->AddRef(), 3u);
    EXPECT_EQ(parameters->Release(), 2u);
    EXPECT_EQ(effect_->Release(), 1u);
}

TEST_F(XapoBaseTest, RegistrationRecordIsACallerOwnedCopy) {
    XAPO_REGISTRATION_PROPERTIES* properties = nullptr;
    ASSERT_EQ(effect_->GetRegistrationProperties(&properties), S_OK);
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(properties->Flags, 0x3Fu);
    EXPECT_EQ(properties->MajorVersion, 1u);
    EXPECT_EQ(properties->MinorVersion, 0u);
    // Exactly one buffer in and one out, the limit that LockForProcess enforces in a later test.
    EXPECT_EQ(properties->MinInputBufferCount, 1u);
    EXPECT_EQ(properties->MaxInputBufferCount, 1u);
    EXPECT_EQ(properties->MinOutputBufferCount, 1u);
    EXPECT_EQ(properties->MaxOutputBufferCount, 1u);
    EXPECT_GT(std::wcslen(properties->FriendlyName), 0u);
    // The caller frees the record with the COM allocator, so the effect has to allocate it there
    // and must not hand out its own storage.
    CoTaskMemFree(properties);
}

TEST_F(XapoBaseTest, FormatNegotiation) {
    const WAVEFORMATEX stereo = FloatFormat(2, 44100);
    // The first argument is the format on the other side and the second is the one asked about.
    // The last may be null when the caller wants no suggestion.
    EXPECT_EQ(effect_->IsInputFormatSupported(&stereo, &stereo, nullptr), S_OK);

    WAVEFORMATEX pcm = stereo;
    // Channels and rate stay equal to the other side's, so the sample format is the sole reason
    // for refusal. The suggestion must then be the 32-bit float form, in memory that the caller
    // frees.
    pcm.wFormatTag = WAVE_FORMAT_PCM;
    pcm.wBitsPerSample = 16;
    WAVEFORMATEX* offered = nullptr;
    EXPECT_EQ(effect_->IsInputFormatSupported(&stereo, &pcm, &offered), XAPO_E_FORMAT_UNSUPPORTED);
    ASSERT_NE(offered, nullptr);
    EXPECT_EQ(offered->wFormatTag, WAVE_FORMAT_IEEE_FLOAT);
    EXPECT_EQ(offered->wBitsPerSample, 32);
    CoTaskMemFree(offered);

    // Channels and rate must match the other side.
    const WAVEFORMATEX mono = FloatFormat(1, 44100);
    // Cleared because the earlier suggestion has been freed; the old pointer would otherwise pass
    // the null check.
    offered = nullptr;
    EXPECT_EQ(effect_->IsOutputFormatSupported(&stereo, &mono, &offered), XAPO_E_FORMAT_UNSUPPORTED);
    ASSERT_NE(offered, nullptr);
    EXPECT_EQ(offered->nChannels, 2);
    CoTaskMemFree(offered);
    const WAVEFORMATEX slower = FloatFormat(2, 22050);
    EXPECT_EQ(effect_->IsOutputFormatSupported(&stereo, &slower, nullptr), XAPO_E_FORMAT_UNSUPPORTED);
}

TEST_F(XapoBaseTest, LockChecksCountsAndFormats) {
    const WAVEFORMATEX stereo = FloatFormat(2, 48000);
    WAVEFORMATEX pcm = stereo;
    pcm.wFormatTag = WAVE_FORMAT_PCM;
    XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS good = {&stereo, 512};
    XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS bad = {&pcm, 512};
    XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS two[] = {good, good};
    // Two inputs break the limit of one, though each of them is acceptable by itself.
    EXPECT_EQ(effect_->LockForProcess(2, two, 1, &good), E_INVALIDARG);
    // Both sides are the same here, so it is the PCM format that is refused and not a mismatch.
    // Neither refusal may leave the effect locked.
    EXPECT_EQ(effect_->LockForProcess(1, &bad, 1, &bad), XAPO_E_FORMAT_UNSUPPORTED);
    EXPECT_FALSE(effect_->IsLocked());
    EXPECT_EQ(effect_->LockForProcess(1, &good, 1, &good), S_OK);
    EXPECT_TRUE(effect_->IsLocked());
    effect_->UnlockForProcess();
    EXPECT_FALSE(effect_->IsLocked());
    // Frames pass one for one in both directions, so 480 stay 480.
    EXPECT_EQ(effect_->CalcInputFrames(480), 480u);
    EXPECT_EQ(effect_->CalcOutputFrames(480), 480u);
}

TEST_F(XapoBaseTest, ParametersReadBackTheNewestBlock) {
    FadeEffectParams read;
    effect_->GetParameters(&read, sizeof read);
    // Before any block is sent the fade is off and the gain is 1, which leaves the sound
    // unchanged.
    EXPECT_EQ(read.enabled, 0);
    EXPECT_EQ(read.gain, 1.0f);
    for (uint32_t i = 1; i <= 5; ++i) {
        // Five blocks go in with no processing between them, lasting 100 to 500. Reading back must
        // give the last, 500, and not an older one.
        FadeEffectParams sent = XAudioFadeEffect::MakeFade(static_cast<int>(i * 100), 1.0f, 0.0f);
        effect_->SetParameters(&sent, sizeof sent);
    }
    effect_->GetParameters(&read, sizeof read);
    EXPECT_EQ(read.duration, 500u);
    // A block of another size is not taken.
    uint8_t wrong[3] = {1, 2, 3};
    // Three bytes cannot be a whole parameter block, so the call is ignored and the 500 from
    // before remains.
    effect_->SetParameters(wrong, sizeof wrong);
    effect_->GetParameters(&read, sizeof read);
    EXPECT_EQ(read.duration, 500u);
}

}  // namespace
