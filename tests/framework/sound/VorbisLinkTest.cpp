// Proves the cross-built Ogg Vorbis libraries decode a stream made at build
// time: the same calls the music player makes, on a known tone.
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string TonePath() {
    const char* dir = std::getenv("KV_TEST_DATA");
    return std::string(dir ? dir : "data") + "\\tone.ogg";
}

TEST(VorbisLink, OpensAndDecodesGeneratedTone) {
    FILE* f = std::fopen(TonePath().c_str(), "rb");
    ASSERT_NE(f, nullptr) << TonePath();
    OggVorbis_File vf;
    ASSERT_EQ(ov_open(f, &vf, nullptr, 0), 0);  // vf owns f from here on
    vorbis_info* info = ov_info(&vf, -1);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->channels, 2);
    EXPECT_EQ(info->rate, 44100);

    char buf[4096];
    long total = 0;
    int section = 0;
    long peak = 0;
    for (;;) {
        long n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section);
        ASSERT_GE(n, 0);
        if (n == 0) break;
        for (long i = 0; i + 1 < n; i += 2) {
            long s = static_cast<short>(static_cast<unsigned char>(buf[i]) | (buf[i + 1] << 8));
            peak = std::max(peak, std::labs(s));
        }
        total += n;
    }
    // One second of 16-bit stereo, and not silence.
    EXPECT_NEAR(total, 44100 * 4, 4096);
    EXPECT_GT(peak, 3000);
    EXPECT_EQ(ov_time_seek(&vf, 0.0), 0);
    ov_clear(&vf);
}

}  // namespace
