/*
 * Gives a test a directory that lives as long as its TempDir object, and helpers that write, read
 * and look for files by full path.
 */
#pragma once
// A fresh directory under the system's temporary folder for one test, removed
// with everything in it when the test ends.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

class TempDir {
public:
    TempDir() {
        // The tick count moves in steps of several milliseconds, so the counter keeps apart
        // directories made within one step.
        static unsigned counter = 0;
        char base[MAX_PATH];
        GetTempPathA(MAX_PATH, base);
        char name[64];
        std::snprintf(name, sizeof name, "kv-config-%lu-%lu-%u",
                      GetCurrentProcessId(), GetTickCount(), counter++);
        path_ = std::string(base) + name;
        CreateDirectoryA(path_.c_str(), nullptr);
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the directory while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string File(const std::string& name) const { return path_ + "\\" + name; }

private:
    std::string path_;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    // Binary mode keeps line ends as given.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

inline std::string ReadBytes(const std::string& path) {
    std::string bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        // Tells an unopenable file from an empty one, which reads as "".
        return "<missing>";
    }
    char buffer[4096];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.append(buffer, count);
    }
    std::fclose(file);
    return bytes;
}

inline bool Exists(const std::string& path) {
    // Also true for a directory.
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
