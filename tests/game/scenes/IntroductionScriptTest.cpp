/*
 * Checks both steps from a script file to what a balloon shows: ReadScript turns bytes into
 * entries, and BuildRemark turns the tokens of one entry into text and animations. An entry's
 * value is the speaker, or a negative number of frames for a pause. The reading tests go through
 * real files, written byte for byte, so line endings and double-byte characters reach the reader
 * unchanged. The building tests fill the tokens by hand and need no file.
 */
#include "scenes/IntroductionScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDir.h"

namespace {

// Shift-JIS characters whose second byte is a backslash.
const std::string kSo = "\x83\x5C";     // ソ
const std::string kHyou = "\x95\x5C";   // 表
const std::string kJuu = "\x8F\x5C";    // 十

// Writes the bytes to a temporary file and reads them back as a script. The entries are returned
// by value, so they do not depend on the file.
std::vector<ScriptEntry> Read(const std::string& bytes) {
    TempDir dir;
    const std::string path = dir.File("start.txt");
    WriteBytes(path, bytes);
    return ReadScript(path.c_str());
}

using Tokens = std::vector<std::string>;

TEST(IntroductionScript, LinesGiveRemarksPausesAndNotes) {
    // A backslash separates tokens, and the letter after it stays as the token's first character:
    // tA\nB\w gives tA, nB and w. A header takes the line after it as its text; on the last line
    // there is none, and the header itself becomes the token.
    const struct {
        const char* name;
        std::string file;
        std::vector<int> values;
        std::vector<Tokens> tokens;
    } cases[] = {
        {"empty", "", {}, {}},
        {"notes only", "a note\n\n  \n", {}, {}},
        {"remark of each speaker", "[0]\ntHello\\w\n[1]\ntHi\\a1[3,90]\\w\n", {0, 1},
         {{"tHello", "w"}, {"tHi", "a1[3,90]", "w"}}},
        {"crlf endings", "[1]\r\ntA\\nB\\w\r\n", {1}, {{"tA", "nB", "w"}}},
        {"pause between remarks", "[0]\ntA\\w\n[w60]\n[1]\ntB\\w\n", {0, -60, 1},
         {{"tA", "w"}, {}, {"tB", "w"}}},
        {"pause without a bracket", "[w25\n", {-25}, {{}}},
        {"pauses that count nothing are notes", "[w0]\n[w-3]\n[wx]\n", {}, {}},
        {"empty tokens dropped", "[0]\n\\\\tA\\\\\\w\\\n", {0}, {{"tA", "w"}}},
        {"header on the last line", "[0]\ntA\\w\n[1]", {0, 1}, {{"tA", "w"}, {"[1]"}}},
        {"double-byte characters keep their backslash",
         "[0]\nt" + kSo + "ft" + kHyou + "\\n" + kJuu + "\\w\n", {0},
         {{"t" + kSo + "ft" + kHyou, "n" + kJuu, "w"}}},
    };
    for (const auto& c : cases) {
        const std::vector<ScriptEntry> script = Read(c.file);
        // Fatal, because the loop below uses the script's size to index the expected values.
        ASSERT_EQ(c.values.size(), script.size()) << c.name;
        for (size_t i = 0; i < script.size(); ++i) {
            EXPECT_EQ(c.values[i], script[i].Value) << c.name << " entry " << i;
            EXPECT_EQ(c.tokens[i], script[i].Tokens) << c.name << " entry " << i;
        }
    }
}

TEST(IntroductionScript, AMissingFileIsAnEmptyScript) {
    EXPECT_TRUE(ReadScript("no-such-folder\\start.txt").empty());
}

TEST(IntroductionScript, LongLinesAreReadInPieces) {
    // 1500 bytes of text: the first 999 bytes are the remark's text line, the
    // rest is a line of its own (a note).
    const std::string text = "t" + std::string(1499, 'x');
    // The remaining 501 bytes must neither join the remark nor hide the header after them, so the
    // second entry is still found.
    const std::vector<ScriptEntry> script = Read("[0]\n" + text + "\n[1]\ntB\n");
    ASSERT_EQ(2u, script.size());
    EXPECT_EQ(Tokens{text.substr(0, 999)}, script[0].Tokens);
    EXPECT_EQ(Tokens{"tB"}, script[1].Tokens);
}

TEST(IntroductionScript, RemarksBuildTheBalloonTextAndAnimations) {
    // The first letter of a token selects its kind: t adds plain text, n puts a line marker before
    // it, w adds the wait marker and a adds an animation. For example a1[3,45] gives presenter 1,
    // set 3 and 45 frames; numbers that are absent count as 0.
    const struct {
        const char* name;
        Tokens tokens;
        std::string text;
        std::vector<RemarkAnimation> animations;
    } cases[] = {
        {"two lines", {"tA", "nB", "w"}, "A\\nB\\w", {}},
        {"wait ignores the rest", {"tA", "wxyz"}, "A\\w", {}},
        {"unknown kinds ignored", {"[0]", "xB", "tC"}, "C", {}},
        {"animations of both presenters", {"tA", "a0[2,90]", "a1[3,45]", "w"}, "A\\w",
         {{0, 2, 90}, {1, 3, 45}}},
        {"other presenter digits mean 0", {"a7[1,5]"}, "", {{0, 1, 5}}},
        {"missing comma", {"a1[4"}, "", {{1, 4, 0}}},
        {"missing bracket", {"a1[4,30"}, "", {{1, 4, 30}}},
        {"bare token", {"a"}, "", {{0, 0, 0}}},
    };
    for (const auto& c : cases) {
        ScriptEntry entry;
        entry.Tokens = c.tokens;
        const Remark remark = BuildRemark(entry);
        EXPECT_EQ(c.text, remark.Text) << c.name;
        // Fatal for the same reason as in the reading test: the loop indexes both lists up to the
        // expected size.
        ASSERT_EQ(c.animations.size(), remark.Animations.size()) << c.name;
        for (size_t i = 0; i < c.animations.size(); ++i) {
            EXPECT_EQ(c.animations[i].Presenter, remark.Animations[i].Presenter) << c.name;
            EXPECT_EQ(c.animations[i].Set, remark.Animations[i].Set) << c.name;
            EXPECT_EQ(c.animations[i].Frames, remark.Animations[i].Frames) << c.name;
        }
    }
}

}  // namespace
