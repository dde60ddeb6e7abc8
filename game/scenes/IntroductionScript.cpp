#include "scenes/IntroductionScript.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Lines are read in pieces of at most this many bytes; a longer line gives
// several pieces, each handled as a line.
constexpr int kLineBuffer = 1000;
constexpr char kSeparator = '\\';

bool StartsWith(const std::string& line, const char* prefix) {
    return line.compare(0, std::strlen(prefix), prefix) == 0;
}

std::string WithoutLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.pop_back();
    }
    return line;
}

// atoi over [begin, end): digits that are missing give 0.
int NumberIn(const std::string& text, size_t begin, size_t end) {
    if (begin >= text.size() || begin >= end) {
        return 0;
    }
    return std::atoi(text.substr(begin, end - begin).c_str());
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

bool IsShiftJisLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

std::vector<std::string> SplitScriptLine(const std::string& line) {
    const std::string text = WithoutLineEnd(line);
    std::vector<std::string> tokens;
    std::string token;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (IsShiftJisLeadByte(c) && i + 1 < text.size()) {
            token += text[i];
            token += text[++i];
        } else if (c == kSeparator) {
            if (!token.empty()) {
                tokens.push_back(token);
            }
            token.clear();
        } else {
            token += text[i];
        }
    }
    if (!token.empty()) {
        tokens.push_back(token);
    }
    return tokens;
}

std::vector<ScriptEntry> ReadScript(const char* path) {
    std::vector<ScriptEntry> script;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rt"));
    if (!file) {
        return script;
    }
    char buffer[kLineBuffer];
    while (std::fgets(buffer, kLineBuffer, file.get()) != nullptr) {
        const std::string line = buffer;
        if (StartsWith(line, "[0]") || StartsWith(line, "[1]")) {
            ScriptEntry entry;
            entry.Value = line[1] - '0';
            // At the end of the file the header itself stands as the text.
            std::string text = line;
            if (std::fgets(buffer, kLineBuffer, file.get()) != nullptr) {
                text = buffer;
            }
            entry.Tokens = SplitScriptLine(text);
            script.push_back(entry);
        } else if (StartsWith(line, "[w")) {
            const size_t close = line.find(']');
            const int frames = NumberIn(line, 2, close == std::string::npos ? line.size() : close);
            // A pause that counts no frames would stand as an empty remark
            // waiting for a click; it is read as a note instead.
            if (frames > 0) {
                ScriptEntry entry;
                entry.Value = -frames;
                script.push_back(entry);
            }
        }
    }
    return script;
}

Remark BuildRemark(const ScriptEntry& entry) {
    Remark remark;
    for (const std::string& token : entry.Tokens) {
        switch (token[0]) {
        case 't':
            remark.Text += token.substr(1);
            break;
        case 'n':
            remark.Text += "\\n" + token.substr(1);
            break;
        case 'w':
            remark.Text += "\\w";
            break;
        case 'a': {
            // a<m>[<set>,<frames>]: each number ends at its delimiter or at
            // the end of the token.
            const size_t comma = token.find(',', 3);
            const size_t setEnd = comma == std::string::npos ? token.size() : comma;
            const size_t framesBegin = comma == std::string::npos ? token.size() : comma + 1;
            const size_t close = token.find(']', framesBegin);
            const size_t framesEnd = close == std::string::npos ? token.size() : close;
            remark.Animations.push_back({token.size() > 1 && token[1] == '1' ? 1 : 0,
                                         NumberIn(token, 3, setEnd),
                                         NumberIn(token, framesBegin, framesEnd)});
            break;
        }
        default:
            break;
        }
    }
    return remark;
}
