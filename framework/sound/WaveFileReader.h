#pragma once
// Reads a RIFF/WAVE file whole: the PCM format fields and the samples of its
// "data" chunk. The "fmt " chunk must come first; chunks between it and
// "data" are skipped. A file whose sizes point past its end is refused, so a
// damaged file can neither make the reader seek wildly nor hand out a buffer
// that was never read.
#include <windows.h>
#include <cstdint>
#include <cstdio>
#include <memory>

class WaveFileReader {
public:
    // The XAudio2 buffer limit; a data chunk of exactly this size is accepted.
    static const uint32_t kMaxDataSize = 0x80000000u;

    WaveFileReader();

    // Path in the ANSI code page. False for a missing or malformed file and
    // for formats other than PCM and extensible.
    bool Read(const char* path);

    WORD FormatTag() const { return formatTag_; }
    WORD Channels() const { return channels_; }
    DWORD SampleRate() const { return sampleRate_; }
    WORD BitsPerSample() const { return bitsPerSample_; }
    uint32_t DataSize() const { return dataSize_; }
    const BYTE* Data() const { return data_.get(); }
    std::unique_ptr<BYTE[]> TakeData();

private:
    bool ReadFrom(FILE* file);
    bool ReadFormatChunk(FILE* file);
    bool FindDataChunk(FILE* file, uint32_t* size);
    bool ReadData(FILE* file, uint32_t size);

    bool ReadBytes(FILE* file, void* out, uint32_t size);
    bool ReadU16(FILE* file, WORD* value);
    bool ReadU32(FILE* file, uint32_t* value);
    bool ExpectTag(FILE* file, const char* tag);
    bool Skip(FILE* file, uint64_t size);
    uint64_t Remaining() const;

    uint64_t fileSize_;
    uint64_t position_;
    WORD formatTag_;
    WORD channels_;
    DWORD sampleRate_;
    WORD bitsPerSample_;
    uint32_t dataSize_;
    std::unique_ptr<BYTE[]> data_;
};
