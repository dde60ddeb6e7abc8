// The generated introduction script as the game's own reader takes it.
#include <gtest/gtest.h>

#include "scenes/IntroductionScript.h"

#include <set>
#include <string>

namespace {

// The test runs in the game's run directory, as the game does.
constexpr const char* kScript = ".\\data\\scripts\\start.txt";

// A split at every 0x5C byte, also inside a double-byte character: texts
// must read the same this way as with the game's reader.
std::vector<std::string> SplitAtEveryBackslash(const std::string& line) {
    std::vector<std::string> tokens;
    std::string token;
    for (char c : line) {
        if (c == '\\') {
            if (!token.empty()) tokens.push_back(token);
            token.clear();
        } else if (c != '\r' && c != '\n') {
            token += c;
        }
    }
    if (!token.empty()) tokens.push_back(token);
    return tokens;
}

std::vector<std::string> ShownLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'w') break;
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            lines.emplace_back();
            ++i;
        } else {
            lines.back() += text[i];
        }
    }
    return lines;
}

TEST(ScriptRead, RemarksPausesAndGesturesAsTheScenePlaysThem) {
    const std::vector<ScriptEntry> script = ReadScript(kScript);
    ASSERT_GE(script.size(), 10u);
    std::set<int> speakers, gestures;
    int pauses = 0;
    for (const ScriptEntry& entry : script) {
        if (entry.Value < 0) {
            ++pauses;
            EXPECT_LE(-entry.Value, 600);
            continue;
        }
        speakers.insert(entry.Value);
        std::string joined;
        for (const std::string& token : entry.Tokens) joined += token + "\\";
        EXPECT_EQ(SplitAtEveryBackslash(joined), entry.Tokens);
        const Remark remark = BuildRemark(entry);
        SCOPED_TRACE(remark.Text);
        // Shown up to the wait marker, which closes every remark.
        ASSERT_GE(remark.Text.size(), 2u);
        EXPECT_EQ(remark.Text.substr(remark.Text.size() - 2), "\\w");
        const std::vector<std::string> lines = ShownLines(remark.Text);
        EXPECT_LE(lines.size(), 4u);
        for (const std::string& line : lines) {
            EXPECT_FALSE(line.empty());
            EXPECT_LE(line.size(), 24u) << "wider than the balloon";
        }
        for (const RemarkAnimation& a : remark.Animations) {
            EXPECT_EQ(a.Presenter, entry.Value) << "each host gestures while speaking";
            EXPECT_GE(a.Set, 1);
            EXPECT_LE(a.Set, 6);
            EXPECT_GT(a.Frames, 0);
            EXPECT_LE(a.Frames, 300);
            gestures.insert(a.Set);
        }
    }
    EXPECT_EQ(speakers, (std::set<int>{0, 1}));
    EXPECT_GE(pauses, 1);
    EXPECT_GE(gestures.size(), 5u);
}

}  // namespace
