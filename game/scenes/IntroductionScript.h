#pragma once
// The introduction's script: data\scripts\start.txt, Shift-JIS text read line
// by line. "[0]" and "[1]" head a remark of that speaker whose text is the
// next line; "[wN]" is a pause of N frames; every other line is a note.
// A text line is a list of tokens separated by backslashes: "t" text,
// "n" new line then text, "w" wait for a click, "a<m>[<set>,<frames>]"
// presenter m plays an animation set for a number of frames.
#include <string>
#include <vector>

struct ScriptEntry {
    // >= 0: a remark of speaker Value; < 0: a pause of -Value frames.
    int Value = 0;
    std::vector<std::string> Tokens;
};

// One animation asked for by a remark.
struct RemarkAnimation {
    int Presenter;  // 0 or 1
    int Set;
    int Frames;
};

// A remark as the balloon shows it: the text with its "\n" and "\w" markers,
// and the animations in token order.
struct Remark {
    std::string Text;
    std::vector<RemarkAnimation> Animations;
};

// The whole script; a file that cannot be read gives an empty script.
std::vector<ScriptEntry> ReadScript(const char* path);
// Splits a text line at its backslashes. A backslash that is the second byte
// of a double-byte character is part of that character, and the line's
// end-of-line characters belong to no token.
std::vector<std::string> SplitScriptLine(const std::string& line);
Remark BuildRemark(const ScriptEntry& entry);
// The first byte of a Shift-JIS double-byte character, whose second byte
// may be a backslash.
bool IsShiftJisLeadByte(unsigned char c);
