// The WAV reader on hand-made files: the layouts real files come in, and the
// damaged ones it must refuse without reading past the end.
#include "SoundTestSupport.h"
#include "sound/WaveFileReader.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using soundtest::Chunk;
using soundtest::DataChunk;
using soundtest::FormatChunk;
using soundtest::RiffFile;

// Two frames of 16-bit stereo or eight of 8-bit mono. The values all differ, so data taken from a
// wrong offset shows.
const std::vector<uint8_t> kSamples = {1, 2, 3, 4, 5, 6, 7, 8};

// The size is given apart from the body, so a chunk can lie about its length.
Chunk Raw(const char* id, uint32_t size, std::vector<uint8_t> body) { return Chunk{id, size, std::move(body)}; }

// Shortens the file but leaves its size fields as they were. The count must not exceed the file's
// length.
std::vector<uint8_t> Truncated(std::vector<uint8_t> file, size_t bytes) {
    file.resize(file.size() - bytes);
    return file;
}

struct ParseCase {
    const char* name;
    std::vector<uint8_t> file;
    bool ok;
};

std::vector<ParseCase> Cases() {
    const Chunk pcm = FormatChunk(1, 2, 44100, 16);
    const Chunk data = DataChunk(kSamples);
    std::vector<uint8_t> notRiff = RiffFile({pcm, data});
    // Copies four letters without the terminator, which would overwrite the size field behind
    // them.
    std::memcpy(notRiff.data(), "RIFX", 4);
    std::vector<uint8_t> notWave = RiffFile({pcm, data});
    std::memcpy(notWave.data() + 8, "AVI ", 4);
    // The plain file has 12 + 24 + 16 = 52 bytes. Cutting 3 leaves 5 of the 8 data bytes; cutting
    // 8 + 30 leaves 14, which ends inside the id of the format chunk. The huge sizes would wrap a
    // 32-bit offset if simply added to it, or point far past the end. An odd chunk is followed by
    // a pad byte that the reader must skip to find the next id.
    return {
        {"plain_pcm", RiffFile({pcm, data}), true},
        {"fmt_18_with_extra_size", RiffFile({FormatChunk(1, 2, 44100, 16, 2), data}), true},
        {"fmt_odd_size_padded", RiffFile({FormatChunk(1, 2, 44100, 16, 3), data}), true},
        {"extensible_40", RiffFile({FormatChunk(0xFFFE, 2, 44100, 16, 24), data}), true},
        {"list_chunk_before_data", RiffFile({pcm, Raw("LIST", 4, {'I', 'N', 'F', 'O'}), data}), true},
        {"odd_fact_chunk_and_pad", RiffFile({pcm, Raw("fact", 3, {9, 9, 9}), data}), true},
        {"empty_data", RiffFile({pcm, DataChunk({})}), true},
        {"float_tag", RiffFile({FormatChunk(3, 2, 44100, 32), data}), false},
        {"first_chunk_not_fmt", RiffFile({Raw("LIST", 4, {'I', 'N', 'F', 'O'}), pcm, data}), false},
        {"no_data_chunk", RiffFile({pcm, Raw("LIST", 4, {'I', 'N', 'F', 'O'})}), false},
        {"not_riff", notRiff, false},
        {"not_wave", notWave, false},
        {"fmt_shorter_than_16", RiffFile({Raw("fmt ", 14, std::vector<uint8_t>(14, 1)), data}), false},
        {"fmt_size_past_end", RiffFile({Raw("fmt ", 0x7FFFFFF0, pcm.body), data}), false},
        {"chunk_size_past_end", RiffFile({pcm, Raw("LIST", 0xFFFFFFF0, {1, 2, 3, 4}), data}), false},
        {"data_runs_past_end", Truncated(RiffFile({pcm, data}), 3), false},
        {"data_size_absurd", RiffFile({pcm, Raw("data", 0xFFFFFFFF, kSamples)}), false},
        {"header_cut_short", Truncated(RiffFile({pcm, data}), kSamples.size() + 30), false},
        {"empty_file", {}, false},
    };
}

TEST(WaveFileReader, ParseTable) {
    for (const ParseCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        WaveFileReader reader;
        const std::string path = soundtest::WriteFile(std::string(c.name) + ".wav", c.file);
        ASSERT_EQ(reader.Read(path.c_str()), c.ok);
        if (!c.ok) {
            // A refused file leaves nothing behind, not even data read before the fault was found.
            EXPECT_EQ(reader.DataSize(), 0u);
            EXPECT_EQ(reader.Data(), nullptr);
            continue;
        }
        EXPECT_EQ(reader.Channels(), 2);
        EXPECT_EQ(reader.SampleRate(), 44100u);
        EXPECT_EQ(reader.BitsPerSample(), 16);
        // An empty data chunk is a success with size 0; only the result of Read tells it from a
        // refusal.
        const std::vector<uint8_t> expected = std::strcmp(c.name, "empty_data") == 0 ? std::vector<uint8_t>() : kSamples;
        // Must hold before the next line, which uses the size as the end of the range.
        ASSERT_EQ(reader.DataSize(), expected.size());
        EXPECT_EQ(std::vector<uint8_t>(reader.Data(), reader.Data() + reader.DataSize()), expected);
    }
}

TEST(WaveFileReader, MissingFileFails) {
    WaveFileReader reader;
    // ScratchDir creates the folder, so only the file itself is missing.
    EXPECT_FALSE(reader.Read((soundtest::ScratchDir() + "no-such-file.wav").c_str()));
}

TEST(WaveFileReader, MonoFormatFieldsAndTakenData) {
    const std::string path = soundtest::WriteFile("mono8.wav", RiffFile({FormatChunk(1, 1, 22050, 8), DataChunk(kSamples)}));
    WaveFileReader reader;
    ASSERT_TRUE(reader.Read(path.c_str()));
    EXPECT_EQ(reader.FormatTag(), 1);
    EXPECT_EQ(reader.Channels(), 1);
    EXPECT_EQ(reader.SampleRate(), 22050u);
    EXPECT_EQ(reader.BitsPerSample(), 8);
    // Ownership moves to the caller, so the reader has no data to show afterwards.
    std::unique_ptr<BYTE[]> data = reader.TakeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data[7], 8);
    EXPECT_EQ(reader.Data(), nullptr);
}

}  // namespace
