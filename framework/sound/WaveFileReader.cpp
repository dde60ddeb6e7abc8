/*
 * Parses a WAV file front to back in a single pass and keeps its samples in a heap buffer that
 * TakeData hands over. Read opens and closes the file, while ReadFrom runs the steps in file
 * order: RIFF header, format chunk, search for the data chunk, samples. Reads and skips both go
 * through a check against the bytes left and then advance position_, which therefore has to match
 * the real file position.
 */
#include "WaveFileReader.h"

#include <cstring>
#include <new>

namespace {

const WORD kFormatPcm = 1;
const WORD kFormatExtensible = 0xFFFE;
const uint32_t kBaseFormatSize = 16;

// Chunks are padded to an even length, so 5 bytes take up 6. The sum is 64-bit because 0xFFFFFFFF
// plus its pad byte would wrap to 0 in 32 bits.
uint64_t PaddedSize(uint32_t size) { return static_cast<uint64_t>(size) + (size & 1u); }

}  // namespace

WaveFileReader::WaveFileReader()
    : fileSize_(0), position_(0), formatTag_(0), channels_(0), sampleRate_(0), bitsPerSample_(0),
      dataSize_(0) {}

// The format fields are not reset on failure and may hold values from the refused file, so they
// count only after a true result.
bool WaveFileReader::Read(const char* path) {
    data_.reset();
    dataSize_ = 0;
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    bool ok = ReadFrom(file);
    std::fclose(file);
    if (!ok) {
        data_.reset();
        dataSize_ = 0;
    }
    return ok;
}

// Leaves Data null but DataSize unchanged, so the size can be read before or after the buffer is
// taken.
std::unique_ptr<BYTE[]> WaveFileReader::TakeData() { return std::move(data_); }

bool WaveFileReader::ReadFrom(FILE* file) {
    if (_fseeki64(file, 0, SEEK_END) != 0) return false;
    int64_t size = _ftelli64(file);
    if (size < 0 || _fseeki64(file, 0, SEEK_SET) != 0) return false;
    fileSize_ = static_cast<uint64_t>(size);
    position_ = 0;

    uint32_t riffSize = 0;  // not trusted: the chunk sizes are checked instead
    if (!ExpectTag(file, "RIFF") || !ReadU32(file, &riffSize) || !ExpectTag(file, "WAVE")) return false;
    if (!ExpectTag(file, "fmt ") || !ReadFormatChunk(file)) return false;
    uint32_t dataSize = 0;
    if (!FindDataChunk(file, &dataSize)) return false;
    return ReadData(file, dataSize);
}

bool WaveFileReader::ReadFormatChunk(FILE* file) {
    uint32_t size = 0;
    if (!ReadU32(file, &size) || size < kBaseFormatSize || PaddedSize(size) > Remaining()) return false;
    WORD blockAlign = 0;
    uint32_t byteRate = 0;
    uint32_t rate = 0;
    if (!ReadU16(file, &formatTag_) || !ReadU16(file, &channels_) || !ReadU32(file, &rate) ||
        !ReadU32(file, &byteRate) || !ReadU16(file, &blockAlign) || !ReadU16(file, &bitsPerSample_)) {
        return false;
    }
    sampleRate_ = rate;
    if (formatTag_ != kFormatPcm && formatTag_ != kFormatExtensible) return false;
    // Passes over whatever follows the 16 bytes just read: 2 bytes for a chunk size of 18, none
    // for 16.
    return Skip(file, PaddedSize(size) - kBaseFormatSize);
}

// Each round consumes at least the 8 header bytes, so even a run of empty chunks ends, at the
// latest when the file does.
bool WaveFileReader::FindDataChunk(FILE* file, uint32_t* size) {
    for (;;) {
        char id[4];
        if (!ReadBytes(file, id, 4) || !ReadU32(file, size)) return false;
        if (std::memcmp(id, "data", 4) == 0) return true;
        if (!Skip(file, PaddedSize(*size))) return false;
    }
}

bool WaveFileReader::ReadData(FILE* file, uint32_t size) {
    // The size is compared without padding, so a file that lacks the pad byte after its last chunk
    // is still accepted.
    if (size > kMaxDataSize || size > Remaining()) return false;
    // The size comes from the file and can reach 2 GB, so a failed allocation is reported as false
    // instead of thrown. An empty data chunk succeeds with a one-byte buffer and size 0.
    std::unique_ptr<BYTE[]> data(new (std::nothrow) BYTE[size == 0 ? 1 : size]);
    if (!data || !ReadBytes(file, data.get(), size)) return false;
    data_ = std::move(data);
    dataSize_ = size;
    return true;
}

bool WaveFileReader::ReadBytes(FILE* file, void* out, uint32_t size) {
    if (size > Remaining() || std::fread(out, 1, size, file) != size) return false;
    position_ += size;
    return true;
}

// Built byte by byte, low byte first as RIFF stores it: 0x44 0xAC gives 0xAC44, or 44100.
bool WaveFileReader::ReadU16(FILE* file, WORD* value) {
    unsigned char bytes[2];
    if (!ReadBytes(file, bytes, 2)) return false;
    *value = static_cast<WORD>(bytes[0] | (bytes[1] << 8));
    return true;
}

bool WaveFileReader::ReadU32(FILE* file, uint32_t* value) {
    unsigned char bytes[4];
    if (!ReadBytes(file, bytes, 4)) return false;
    *value = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
             (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    return true;
}

bool WaveFileReader::ExpectTag(FILE* file, const char* tag) {
    char id[4];
    return ReadBytes(file, id, 4) && std::memcmp(id, tag, 4) == 0;
}

bool WaveFileReader::Skip(FILE* file, uint64_t size) {
    // Needed because seeking past the end of a file succeeds by itself and would only show up at a
    // later read.
    if (size > Remaining()) return false;
    if (size == 0) return true;
    if (_fseeki64(file, static_cast<int64_t>(size), SEEK_CUR) != 0) return false;
    position_ += size;
    return true;
}

// Returns 0 rather than letting the unsigned subtraction wrap to a huge count.
uint64_t WaveFileReader::Remaining() const { return position_ <= fileSize_ ? fileSize_ - position_ : 0; }
