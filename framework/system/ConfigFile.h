#pragma once
// In-memory model of config.txt: ordered sections of ordered key/value pairs.
// All text is 8-bit in the ANSI code page and is never converted; names, keys
// and values compare exactly (case-sensitive, blanks kept). A UTF-8 byte-order
// mark before the first line is skipped on reading and kept on saving.
#include <string>
#include <vector>

class ConfigEntry {
public:
    ConfigEntry();
    ConfigEntry(const std::string& key, const std::string& value);

    std::string Key;
    std::string Value;
};

class ConfigSection {
public:
    ConfigSection(const std::string& name, const std::vector<ConfigEntry>& entries);

    std::string Name;
    std::vector<ConfigEntry> Entries;
};

class ConfigFile {
public:
    enum LoadStatus {
        NotLoaded,      // no Load yet
        Loaded,         // the model holds the file's content
        Missing,        // the file does not exist; saving creates it
        UnreadableFile  // the file exists but could not be read whole, or is in UTF-16
    };

    ConfigFile();

    bool Load(const std::string& path);
    bool Get(const std::string& section, const std::string& key, std::string& value) const;
    bool Set(const std::string& section, const std::string& key, const std::string& value);
    bool Save(const std::string& path) const;

    LoadStatus GetLoadStatus() const { return status_; }
    // True when the last Load found the file but could not read it (UTF-16
    // counts as unreadable: the model holds 8-bit text only). Save then
    // refuses to replace that file until a later Load of it succeeds, since
    // the model does not hold what it contains.
    bool LoadFailedExisting() const { return status_ == UnreadableFile; }
    const std::vector<ConfigSection>& Sections() const { return sections_; }

private:
    void Parse(const std::string& text);
    void ParseLine(const std::string& line);
    std::string WrittenForm() const;
    bool WouldDropUnreadFile(const std::string& path) const;

    std::vector<ConfigSection> sections_;
    LoadStatus status_;
    bool byteOrderMark_;  // the file loaded last began with UTF-8's
    std::string failedPath_;
};
