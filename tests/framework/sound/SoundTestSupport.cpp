/*
 * Builds WAV files in memory, puts them on disk and records message boxes. SineWave shows the
 * usual path: samples go into a data chunk, RiffFile sets it behind a format chunk and the header,
 * and WriteFile returns the path for the code under test. Since a chunk carries its size apart
 * from its body, damaged files take the same path. Both recorders append to one list, which tests
 * read through Boxes and must clear themselves.
 */
#include "SoundTestSupport.h"

#include "sound/SoundMessageBox.h"

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace soundtest {
namespace {

std::vector<BoxRecord> boxes;

// Answers at once with No, so code that asks a question takes that branch. The caption is widened
// byte by byte, which holds for ASCII only; the text keeps its bytes.
int RecordAnsi(HWND, const char* text, const char* caption, UINT) {
    std::wstring wideCaption;
    for (const char* c = caption; *c != '\0'; ++c) wideCaption += static_cast<wchar_t>(*c);
    boxes.push_back({false, text, L"", wideCaption});
    return IDNO;
}

int RecordWide(HWND, const wchar_t* text, const wchar_t* caption, UINT) {
    std::string narrow;
    for (const wchar_t* c = text; *c != L'\0'; ++c) narrow += static_cast<char>(*c);
    boxes.push_back({true, narrow, text, caption});
    return IDNO;
}

// Runs during static initialisation. The list is defined above it in the same file and so is
// constructed before a recorder can append.
const bool installed = (SoundMessageBox::SetFunctions(RecordAnsi, RecordWide), true);

// Low byte first, as RIFF wants: 0x1234 becomes 34 12. Higher bits are dropped.
void PutU16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

}  // namespace

// For 44100 Hz, 2 channels and 16 bits the derived fields are 176400 bytes a second and 4 bytes a
// frame. Extra bytes count up from 0xA0, so they are not a plausible extra size.
Chunk FormatChunk(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t extraBytes) {
    Chunk chunk{"fmt ", 16 + extraBytes, {}};
    PutU16(chunk.body, tag);
    PutU16(chunk.body, channels);
    PutU32(chunk.body, rate);
    PutU32(chunk.body, rate * channels * bits / 8);
    PutU16(chunk.body, channels * bits / 8);
    PutU16(chunk.body, bits);
    for (uint32_t i = 0; i < extraBytes; ++i) chunk.body.push_back(static_cast<uint8_t>(0xA0 + i));
    return chunk;
}

Chunk DataChunk(const std::vector<uint8_t>& samples) {
    return Chunk{"data", static_cast<uint32_t>(samples.size()), samples};
}

std::vector<uint8_t> RiffFile(const std::vector<Chunk>& chunks) {
    std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
    for (const Chunk& chunk : chunks) {
        body.insert(body.end(), chunk.id.begin(), chunk.id.end());
        PutU32(body, chunk.size);
        body.insert(body.end(), chunk.body.begin(), chunk.body.end());
        // The pad follows the real body length and is not counted in the chunk's size field.
        if ((chunk.body.size() & 1) != 0) body.push_back(0);
    }
    std::vector<uint8_t> file = {'R', 'I', 'F', 'F'};
    // Counts WAVE and the chunks but not the 8 bytes before them.
    PutU32(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

std::vector<uint8_t> SineSamples(double seconds, double hz, double level, uint16_t channels, uint32_t rate) {
    const size_t frames = static_cast<size_t>(seconds * rate);
    std::vector<uint8_t> out;
    out.reserve(frames * channels * 2);
    for (size_t i = 0; i < frames; ++i) {
        const double value = level * 32767.0 * std::sin(2.0 * 3.14159265358979 * hz * i / rate);
        // Through int16_t first, so negative samples keep their two's complement bits: -1 is
        // written as FF FF.
        for (uint16_t c = 0; c < channels; ++c) PutU16(out, static_cast<uint16_t>(static_cast<int16_t>(value)));
    }
    return out;
}

std::vector<uint8_t> SineWave(double seconds, double hz, double level, uint16_t channels, uint32_t rate) {
    return RiffFile({FormatChunk(1, channels, rate, 16), DataChunk(SineSamples(seconds, hz, level, channels, rate))});
}

std::string ScratchDir() {
    static std::string dir;
    if (dir.empty()) {
        char base[MAX_PATH];
        GetTempPathA(MAX_PATH, base);
        // The process id keeps test runs at the same time apart.
        dir = std::string(base) + "kv-sound-" + std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryA(dir.c_str(), nullptr);
    }
    return dir;
}

std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = ScratchDir() + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file != nullptr) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    return path;
}

std::string DataPath(const std::string& name) { return "data\\sound\\" + name; }

const std::vector<BoxRecord>& Boxes() {
    (void)installed;
    return boxes;
}

void ClearBoxes() { boxes.clear(); }

bool WaitFor(const std::function<bool()>& done, unsigned long timeoutMs) {
    const DWORD start = GetTickCount();
    while (!done()) {
        // Unsigned subtraction stays right when the tick count wraps.
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(5);
    }
    return true;
}

}  // namespace soundtest
