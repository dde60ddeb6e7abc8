/*
 * Passes text through ConvertToWideString and ConvertToAnsiString and compares the results in both
 * directions. Both return success separately from the text, which they write to an out string. The
 * double-byte expectations hold only when the ANSI code page is Shift-JIS.
 */
#include "system/TextConvert.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "ＭＳ ゴシック" in Shift-JIS (the ANSI code page of the test run) and UTF-16.
const std::string kGothicAnsi = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";
const std::wstring kGothicWide = L"\xff2d\xff33\x0020\x30b4\x30b7\x30c3\x30af";

TEST(TextConvertTest, JapaneseFontNameSurvivesTheRoundTrip) {
    std::wstring wide;
    ASSERT_TRUE(ConvertToWideString(kGothicAnsi, wide));
    EXPECT_EQ(wide, kGothicWide);
    std::string ansi;
    ASSERT_TRUE(ConvertToAnsiString(wide, ansi));
    EXPECT_EQ(ansi, kGothicAnsi);
}

// Longer than any fixed buffer the conversions might use, in single-byte and
// double-byte characters: the whole text arrives, nothing more.
TEST(TextConvertTest, LongTextIsConvertedWhole) {
    struct Case {
        std::string ansiUnit;
        std::wstring wideUnit;
    };
    const Case cases[] = {{"a", L"a"}, {"\x83\x53", L"\x30b4"}};
    for (const Case& c : cases) {
        std::string ansiText;
        std::wstring wideText;
        // The second case makes 6000 bytes from 3000 wide characters, so a buffer sized by the
        // wrong unit would show up as a wrong length.
        for (int i = 0; i < 3000; ++i) {
            ansiText += c.ansiUnit;
            wideText += c.wideUnit;
        }
        std::wstring wide;
        ASSERT_TRUE(ConvertToWideString(ansiText, wide));
        EXPECT_EQ(wide.size(), 3000u);
        EXPECT_EQ(wide, wideText);
        std::string ansi;
        ASSERT_TRUE(ConvertToAnsiString(wideText, ansi));
        EXPECT_EQ(ansi.size(), ansiText.size());
        EXPECT_EQ(ansi, ansiText);
    }
}

TEST(TextConvertTest, ConvertsUpToTheTerminatorAndReplacesTheOutString) {
    std::wstring wide = L"old";
    // The explicit length of 5 puts the terminator inside the string; built from the bare literal
    // it would already end at "ab".
    ASSERT_TRUE(ConvertToWideString(std::string("ab\0cd", 5), wide));
    EXPECT_EQ(wide, L"ab");
    // Empty input counts as success and must still clear the "ab" left by the call before.
    ASSERT_TRUE(ConvertToWideString(std::string(), wide));
    EXPECT_EQ(wide, L"");

    std::string ansi = "old";
    ASSERT_TRUE(ConvertToAnsiString(std::wstring(L"ab\0cd", 5), ansi));
    EXPECT_EQ(ansi, "ab");
    ASSERT_TRUE(ConvertToAnsiString(std::wstring(), ansi));
    EXPECT_EQ(ansi, "");
}

}  // namespace
