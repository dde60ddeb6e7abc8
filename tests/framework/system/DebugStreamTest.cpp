/*
 * Checks a character stream whose output goes to a replaceable debug output function. The fixture
 * puts Record in place of that function, so what a DebugStream sends lands in Sent as separate
 * strings, and Joined puts them back together for comparison. Sent is shared by the tests, so
 * SetUp empties it and TearDown puts the earlier function back. The last test leaves the fixture
 * out and writes through the default output.
 */
#include "system/DebugStream.h"

#include <gtest/gtest.h>

#include <istream>
#include <string>
#include <vector>

namespace {

std::vector<std::wstring> Sent;

void Record(const wchar_t* text) {
    Sent.push_back(text);
}

class DebugStreamTest : public testing::Test {
protected:
    void SetUp() override {
        Sent.clear();
        previous_ = DebugOutput::SetOutputFunction(Record);
    }
    void TearDown() override { DebugOutput::SetOutputFunction(previous_); }

    std::wstring Joined() const {
        std::wstring all;
        for (const std::wstring& s : Sent) all += s;
        return all;
    }

    DebugOutput::OutputFunction previous_ = nullptr;
};

TEST_F(DebugStreamTest, EveryCharacterIsSentOnItsOwn) {
    {
        DebugStream stream;
        stream << "Supported Joystick Number:: " << 2 << std::endl;
        EXPECT_TRUE(stream.good());
    }
    ASSERT_EQ(30u, Sent.size());
    // One-character strings show that nothing is buffered: the 28 characters of the label, the
    // digit and the newline from std::endl make 30 calls.
    for (const std::wstring& s : Sent) EXPECT_EQ(1u, s.size());
    EXPECT_EQ(L"Supported Joystick Number:: 2\n", Joined());
}

TEST_F(DebugStreamTest, FlushingSendsNothingMore) {
    DebugStream stream;
    stream << "abc";
    ASSERT_EQ(3u, Sent.size());
    stream.flush();
    stream << std::flush;
    EXPECT_EQ(3u, Sent.size());
    EXPECT_TRUE(stream.good());
}

TEST_F(DebugStreamTest, NumbersAppearInDecimal) {
    DebugStream stream;
    stream << 255 << ' ' << -17 << ' ' << 4294967295u << ' ' << 167u;
    EXPECT_EQ(L"255 -17 4294967295 167", Joined());
}

TEST_F(DebugStreamTest, ReadingFailsAtOnce) {
    DebugStream stream;
    EXPECT_EQ(std::char_traits<char>::eof(), stream.rdbuf()->sgetc());
    std::istream in(stream.rdbuf());
    int value = 0;
    in >> value;
    EXPECT_TRUE(in.fail());
    // The failed extraction leaves its error state in the first istream, so a second one is needed
    // to test get() on the same buffer.
    std::istream in2(stream.rdbuf());
    EXPECT_EQ(std::char_traits<char>::eof(), in2.get());
    EXPECT_TRUE(Sent.empty());
}

TEST_F(DebugStreamTest, HighBytesAreWidenedAsLatin1) {
    DebugStream stream;
    stream << "\xE9\x80";
    ASSERT_EQ(2u, Sent.size());
    // Where char is signed, 0xE9 is negative, and a sign-extending conversion would give a
    // different wide character.
    EXPECT_EQ(std::wstring(1, L'\xE9'), Sent[0]);
    EXPECT_EQ(std::wstring(1, L'\x80'), Sent[1]);
}

TEST_F(DebugStreamTest, OverflowWithEndOfFileSendsNothingAndSucceeds) {
    // The using-declaration makes the protected overflow callable, so the test can pass it
    // end-of-file directly.
    struct Open : DebugStreamBuf {
        using DebugStreamBuf::overflow;
    } buf;
    EXPECT_NE(std::char_traits<char>::eof(), buf.overflow(std::char_traits<char>::eof()));
    EXPECT_NE(std::char_traits<char>::eof(), buf.overflow('x'));
    EXPECT_EQ(0, buf.pubsync());
    EXPECT_EQ((std::vector<std::wstring>{L"x"}), Sent);
}

// The default output is OutputDebugStringW (visible with WINEDEBUG=+debugstr).
TEST(DebugStreamSystemTest, DefaultOutputReachesTheDebugger) {
    DebugOutput::SetOutputFunction(nullptr);
    DebugStream stream;
    stream << "DebugStreamSystemTest " << 42 << std::endl;
    EXPECT_TRUE(stream.good());
}

}  // namespace
