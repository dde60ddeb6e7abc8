#include "system/ConfigFile.h"

#include <cerrno>
#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

const char kTempSuffix[] = ".tmp";
// What editors put before UTF-8 text. It is no part of the first line.
const char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

// The file is read in binary and CR LF folded by hand: the C runtime's text
// mode would also stop at a Ctrl-Z byte, and a later save would then drop
// everything after it.
std::string FoldLineEnds(const std::string& raw) {
    std::string text;
    text.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') {
            continue;
        }
        text += raw[i];
    }
    return text;
}

bool ReadStream(FILE* file, std::string& raw) {
    char buffer[65536];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        raw.append(buffer, count);
    }
    return !std::ferror(file);
}

// UTF-16 begins with its byte-order mark, or without one with a NUL byte
// beside each of its first two characters (config.txt begins with ASCII:
// a section line or a line end). Text in the ANSI code page never holds a
// NUL; other damaged bytes are read as they are.
bool IsUtf16(const std::string& raw) {
    auto at = [&](size_t i) { return static_cast<unsigned char>(raw[i]); };
    auto ascii = [](unsigned char c) { return c != 0 && c < 0x80; };
    if (raw.size() >= 2 && ((at(0) == 0xFF && at(1) == 0xFE) || (at(0) == 0xFE && at(1) == 0xFF))) {
        return true;
    }
    if (raw.size() < 4) return false;
    const bool littleEndian = ascii(at(0)) && at(1) == 0 && ascii(at(2)) && at(3) == 0;
    const bool bigEndian = at(0) == 0 && ascii(at(1)) && at(2) == 0 && ascii(at(3));
    return littleEndian || bigEndian;
}

// Tells a file that is not there from one that is there but cannot be read,
// so that a later save does not replace settings it never saw. A file in
// UTF-16 is one the model cannot hold either: its settings are not read, and
// it is never written over.
ConfigFile::LoadStatus ReadWholeFile(const std::string& path, std::string& text, bool& byteOrderMark) {
    errno = 0;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return errno == ENOENT ? ConfigFile::Missing : ConfigFile::UnreadableFile;
    }
    std::string raw;
    bool readOk = ReadStream(file, raw);
    bool closeOk = std::fclose(file) == 0;
    if (!readOk || !closeOk || IsUtf16(raw)) {
        return ConfigFile::UnreadableFile;
    }
    byteOrderMark = raw.compare(0, sizeof kUtf8ByteOrderMark - 1, kUtf8ByteOrderMark) == 0;
    text = FoldLineEnds(byteOrderMark ? raw.substr(sizeof kUtf8ByteOrderMark - 1) : raw);
    return ConfigFile::Loaded;
}

// Text mode turns every newline into CR LF on Windows.
bool WriteWholeFile(const std::string& path, const std::string& text) {
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    ok = std::fflush(file) == 0 && ok;
#ifdef _WIN32
    ok = _commit(_fileno(file)) == 0 && ok;
#endif
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

// Windows refuses to replace a read-only file, but Wine lets a user who may
// write to the folder do it anyway; asking for the attribute first keeps
// such a file as it is on both.
bool IsReadOnlyFile(const std::string& path) {
#ifdef _WIN32
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
#else
    return access(path.c_str(), F_OK) == 0 && access(path.c_str(), W_OK) != 0;
#endif
}

bool ReplaceFile(const std::string& from, const std::string& to) {
#ifdef _WIN32
    return MoveFileExA(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

}  // namespace

ConfigEntry::ConfigEntry() {}

ConfigEntry::ConfigEntry(const std::string& key, const std::string& value)
    : Key(key), Value(value) {}

ConfigSection::ConfigSection(const std::string& name, const std::vector<ConfigEntry>& entries)
    : Name(name), Entries(entries) {}

ConfigFile::ConfigFile() : status_(NotLoaded), byteOrderMark_(false) {}

bool ConfigFile::Load(const std::string& path) {
    std::string text;
    bool byteOrderMark = false;
    status_ = ReadWholeFile(path, text, byteOrderMark);
    if (status_ == UnreadableFile) {
        failedPath_ = path;
    }
    if (status_ != Loaded) {
        return false;
    }
    if (failedPath_ == path) {
        failedPath_.clear();
    }
    sections_.clear();
    byteOrderMark_ = byteOrderMark;
    Parse(text);
    return true;
}

void ConfigFile::Parse(const std::string& text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();  // a last line without its newline keeps every character
        }
        ParseLine(text.substr(start, end - start));
        start = end + 1;
    }
}

// Blank lines are skipped, and so are lines the format gives no meaning:
// a "[" alone, a line without "=", and an entry before the first section.
// Saving therefore drops such lines, never a section or an entry.
void ConfigFile::ParseLine(const std::string& line) {
    if (line.empty()) {
        return;
    }
    if (line[0] == '[') {
        if (line.size() >= 2) {
            // Only the first and the last character are cut: "[abc]x" names "abc]".
            sections_.push_back(ConfigSection(line.substr(1, line.size() - 2),
                                              std::vector<ConfigEntry>()));
        }
        return;
    }
    size_t equals = line.find('=');
    if (equals == std::string::npos || sections_.empty()) {
        return;
    }
    sections_.back().Entries.push_back(
        ConfigEntry(line.substr(0, equals), line.substr(equals + 1)));
}

bool ConfigFile::Get(const std::string& section, const std::string& key,
                     std::string& value) const {
    for (const ConfigSection& s : sections_) {
        if (s.Name != section) {
            continue;
        }
        for (const ConfigEntry& e : s.Entries) {
            if (e.Key == key) {
                value = e.Value;
                return true;
            }
        }
    }
    return false;
}

bool ConfigFile::Set(const std::string& section, const std::string& key,
                     const std::string& value) {
    ConfigSection* target = nullptr;
    for (ConfigSection& s : sections_) {
        if (s.Name == section) {
            target = &s;
            break;
        }
    }
    if (!target) {
        sections_.push_back(ConfigSection(section, std::vector<ConfigEntry>()));
        target = &sections_.back();
    }
    for (ConfigEntry& e : target->Entries) {
        if (e.Key == key) {
            e.Value = value;
            return true;
        }
    }
    target->Entries.push_back(ConfigEntry(key, value));
    return true;
}

// The file is written next to its target first and moved over it only once
// it is complete, so a failed write never leaves a truncated config.txt. A
// read-only file is never replaced. A byte-order mark the file was loaded
// with is written again, so that its editor still takes it for UTF-8.
bool ConfigFile::Save(const std::string& path) const {
    if (WouldDropUnreadFile(path) || IsReadOnlyFile(path)) {
        return false;
    }
    const std::string temp = path + kTempSuffix;
    const std::string text = (byteOrderMark_ ? kUtf8ByteOrderMark : "") + WrittenForm();
    if (!WriteWholeFile(temp, text) || !ReplaceFile(temp, path)) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

// Until that file has been read whole, its content is not in the model.
bool ConfigFile::WouldDropUnreadFile(const std::string& path) const {
    return !failedPath_.empty() && failedPath_ == path;
}

std::string ConfigFile::WrittenForm() const {
    std::string text;
    for (size_t i = 0; i < sections_.size(); ++i) {
        if (i > 0) {
            text += '\n';
        }
        text += '[' + sections_[i].Name + "]\n";
        for (const ConfigEntry& e : sections_[i].Entries) {
            text += e.Key + '=' + e.Value + '\n';
        }
    }
    return text;
}
