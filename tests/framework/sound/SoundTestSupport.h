#pragma once
// Helpers of the sound tests: WAV files written on the fly, a scratch folder,
// and message boxes that are recorded instead of shown (installed before any
// test runs, so no test can wait on a click).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace soundtest {

// A chunk written as it stands: id, the size field and the body; the pad
// byte after an odd body is added unless omitted.
struct Chunk {
    std::string id;
    uint32_t size;
    std::vector<uint8_t> body;
};

Chunk FormatChunk(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t extraBytes = 0);
Chunk DataChunk(const std::vector<uint8_t>& samples);
// "RIFF", a size, "WAVE" and the chunks.
std::vector<uint8_t> RiffFile(const std::vector<Chunk>& chunks);

// 16-bit PCM of a sine at the given level (0..1), every channel the same.
std::vector<uint8_t> SineSamples(double seconds, double hz, double level, uint16_t channels, uint32_t rate);
// A whole PCM file of such a sine.
std::vector<uint8_t> SineWave(double seconds, double hz, double level, uint16_t channels = 2, uint32_t rate = 44100);

// A fresh folder under the system's temporary folder, ending in a backslash.
std::string ScratchDir();
std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes);

// Test data made at build time, below the tests' working directory.
std::string DataPath(const std::string& name);

struct BoxRecord {
    bool wide;
    std::string text;       // the 8-bit text, or the wide one narrowed to ASCII
    std::wstring wideText;
    std::wstring caption;
};
const std::vector<BoxRecord>& Boxes();
void ClearBoxes();

// Polls done every few milliseconds; false when it is still not true after
// timeoutMs.
bool WaitFor(const std::function<bool()>& done, unsigned long timeoutMs);

}  // namespace soundtest
