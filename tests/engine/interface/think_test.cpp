// The thinker handle from inside: what each level sets up, the think time
// given to the search, and the choice among book moves on books written
// here byte by byte, with moves the rules forbid and weights below the
// hint threshold. Each test runs in a directory of its own that holds the
// book as the game ships it, under halvexa/.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "book_bytes.h"
#include "interface/think.h"
#include "usi_text.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Books written by hand

struct BookMove {
    std::string usi;
    i32 weight;
};
struct BookPosition {
    CShogiPosition position;  // sente to move
    std::vector<BookMove> moves;
};

// Both files with their headers at offset 0, keys in descending order.
void WriteBook(const fs::path& dir, const std::vector<BookPosition>& records) {
    std::vector<book_bytes::RawRecord> raw;
    for (const BookPosition& r : records) {
        book_bytes::RawRecord record;
        record.position = r.position;
        for (const BookMove& m : r.moves) {
            const ShogiInternalMove im = usi_text::Internal(m.usi);
            record.moves.push_back({im.from, im.to, im.promote, m.weight, 0});
        }
        raw.push_back(record);
    }
    const book_bytes::RawBook book = book_bytes::MakeBook(raw);
    fs::create_directories(dir);
    book_bytes::WriteFile((dir / kBookIndexFile).string(), book.index);
    book_bytes::WriteFile((dir / kBookDataFile).string(), book.data);
}

// ---------------------------------------------------------------------------
// Games

// A game of the even set-up after the moves.
struct Game {
    explicit Game(const std::string& moves) {
        EXPECT_EQ(board.Init(Hv_handicap_even), Hv_ok);
        for (const std::string& m : usi_text::Split(moves)) {
            EXPECT_EQ(board.Update(usi_text::External(m)), Hv_ok) << m;
        }
    }
    // The position as the book stores it: with sente to move.
    CShogiPosition BookView() const {
        if (board.side == kSente) return board.position;
        CShogiPosition flipped;
        std::memset(&flipped, 0, sizeof flipped);
        board.position.Flip(flipped);
        flipped.Rebuild();
        return flipped;
    }
    Hv_board board;
};

std::string Usi(const ShogiMove& m) {
    ShogiInternalMove im{};
    ConvertMoveToInternal(im, m);
    const char* kLetters = "PLNSGBR";
    auto square = [](int sq) {
        return std::string(1, static_cast<char>('1' + SquareColumn(Square{sq}))) +
               static_cast<char>('a' + SquareRow(Square{sq}));
    };
    if (im.from >= kFromDrop && im.from < kFromDrop + kHandTypes) {
        return std::string(1, kLetters[im.from - kFromDrop]) + "*" + square(im.to);
    }
    if (im.from >= kFromResign) return "resign";
    return square(im.from) + square(im.to) + (im.promote ? "+" : "");
}

const char kStart[] = "";
const char kAfter7g7f[] = "7g7f";                  // gote to move
const char kLowOnly[] = "7g7f 3c3d";               // only a move below the hint threshold
const char kDuplicates[] = "2g2f 8c8d";            // one move twice
const char kOnlyIllegal[] = "7g7f 8c8d";           // nothing the rules allow

// The book of these tests. Moves are written from sente's side: the
// gote-to-move position after 7g7f stores gote's 3c3d turned around.
std::vector<BookPosition> TestBook() {
    return {
        {Game(kStart).BookView(),
         {{"5i5e", 1000}, {"7g7f", 10}, {"2g2f", 10}, {"1g1f", -5}, {"P*5e", 2000}}},
        {Game(kAfter7g7f).BookView(), {{"7g7f", 3}}},
        {Game(kLowOnly).BookView(), {{"6g6f", -5}}},
        {Game(kDuplicates).BookView(), {{"2f2e", 5}, {"7g7f", 1}, {"2f2e", 3}, {"6i7h", 0}}},
        {Game(kOnlyIllegal).BookView(), {{"8h2b+", 50}, {"5i5g", 40}}},
    };
}

// Every test runs in a directory of its own with the book under halvexa/,
// as the game's run directory has it.
class ThinkerTest : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::path(testing::TempDir()) / (std::string("hv_think_") + info->name());
        fs::remove_all(dir_);
        WriteBook(dir_ / "halvexa", TestBook());
        previous_ = fs::current_path();
        fs::current_path(dir_);
    }
    void TearDown() override {
        fs::current_path(previous_);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    struct Thinker {
        explicit Thinker(int level) { EXPECT_EQ(CreateThinker(level, think), Hv_ok) << level; }
        ~Thinker() { delete think; }
        Hv_think* operator->() const { return think; }
        Hv_think* think = nullptr;
    };

    static std::string Choose(Hv_think* think, const Hv_board& board, i32* valueOut = nullptr,
                              i32 seconds = 0) {
        ShogiMove move{};
        i32 value = 12345;
        think->ChooseMove(board, move, value, seconds);
        if (valueOut) *valueOut = value;
        return Usi(move);
    }

    static std::vector<std::string> Hints(Hv_think* think, const Hv_board& board, i32 max) {
        std::vector<ShogiMove> out(max > 0 ? max : 1);
        const i32 n = think->ListBookMoves(board, out.data(), max);
        std::vector<std::string> texts;
        for (i32 i = 0; i < n; ++i) texts.push_back(Usi(out[i]));
        return texts;
    }

private:
    fs::path dir_, previous_;
};

// ---------------------------------------------------------------------------
// Levels

struct LevelCase {
    int level;
    Hv_result result;
    bool book;  // extended evaluation and castle recognition come with it
    int ttBits, ttProbe;
    i32 mateBudget;
};

const LevelCase kLevels[] = {
    {INT_MIN, Hv_bad_argument, false, 0, 0, 0},
    {kMinLevel - 1, Hv_bad_argument, false, 0, 0, 0},
    {kMinLevel, Hv_ok, false, 12, 8, 0},
    {0, Hv_ok, false, 12, 8, 0},
    {1, Hv_ok, false, 12, 8, 0},
    {2, Hv_ok, false, 12, 8, 0},
    {4, Hv_ok, false, 12, 8, 0},
    {5, Hv_ok, true, 12, 8, 0},
    {6, Hv_ok, true, 19, 12, 1000},
    {9, Hv_ok, true, 19, 12, 1000},
    {10, Hv_ok, true, 21, 16, 1000},
    {kMaxLevel, Hv_ok, true, 21, 16, 1000},
    {kMaxLevel + 1, Hv_bad_argument, false, 0, 0, 0},
    {INT_MAX, Hv_bad_argument, false, 0, 0, 0},
};

TEST_F(ThinkerTest, EachLevelGetsItsRowOfTheTableAndOthersAreRefused) {
    for (const LevelCase& c : kLevels) {
        SCOPED_TRACE(c.level);
        static char marker;
        Hv_think* think = reinterpret_cast<Hv_think*>(&marker);  // cleared on failure
        ASSERT_EQ(CreateThinker(c.level, think), c.result);
        if (c.result != Hv_ok) {
            EXPECT_EQ(think, nullptr);
            continue;
        }
        ASSERT_NE(think, nullptr);
        EXPECT_EQ(think->level, c.level);
        EXPECT_EQ(think->extended, c.book ? 1 : 0);
        EXPECT_EQ(think->book.IsOpen(), c.book);
        EXPECT_EQ(think->search.WorkerCount(), 1);
        EXPECT_EQ(think->search.Table().Bits(), c.ttBits);
        EXPECT_EQ(think->search.Table().ProbeLength(), c.ttProbe);
        EXPECT_EQ(think->search.Worker(0).MateBudget(), c.mateBudget);
        // The mate solver's memory of expansions waits for its first solve.
        EXPECT_FALSE(think->search.Worker(0).MateSolver().KeepsExpansions());
        EXPECT_EQ(think->search.Worker(0).MaxDepth(), c.level + 8);
        EXPECT_FALSE(think->IsAborted());
        delete think;
    }
}

TEST_F(ThinkerTest, TheSearchGetsTheThinkTimeLessTheReserveButNeverUnderTheFloor) {
    const struct {
        i32 seconds;
        double search;
    } kCases[] = {{INT_MIN, 1.65}, {-5, 1.65}, {0, 1.65}, {1, 1.65}, {2, 1.65},
                  {3, 2.65},       {60, 59.65}, {INT_MAX, INT_MAX - 0.35}};
    for (const auto& c : kCases) EXPECT_DOUBLE_EQ(SearchSecondsFor(c.seconds), c.search) << c.seconds;
}

// ---------------------------------------------------------------------------
// Book moves

TEST_F(ThinkerTest, OnlyLegalBookMovesArePlayedAndEqualWeightsShareTheChoice) {
    Thinker t(5);
    Game game(kStart);
    std::set<std::string> played;
    for (u32 seed = 0; seed < 40; ++seed) {
        t->random.Seed(seed);
        i32 value = -1;
        played.insert(Choose(t.think, game.board, &value));
        EXPECT_EQ(value, 0);
    }
    // 5i5e (a king two squares on) and P*5e (no pawn in hand) outweigh the
    // others but are not moves of this position.
    EXPECT_EQ(played, (std::set<std::string>{"7g7f", "2g2f"}));
}

TEST_F(ThinkerTest, AGotePositionIsFoundTurnedAroundAndItsMoveTurnedBack) {
    Thinker t(5);
    Game game(kAfter7g7f);
    EXPECT_EQ(Choose(t.think, game.board), "3c3d");
    EXPECT_EQ(Hints(t.think, game.board, 10), (std::vector<std::string>{"3c3d"}));
}

TEST_F(ThinkerTest, AMoveBelowTheHintThresholdIsPlayedButNeverListed) {
    Thinker t(5);
    Game game(kLowOnly);
    EXPECT_EQ(Choose(t.think, game.board), "6g6f");
    EXPECT_TRUE(Hints(t.think, game.board, 10).empty());
}

TEST_F(ThinkerTest, HintsKeepBookOrderEachMoveOnceAndStopAtMax) {
    Thinker t(5);
    const struct {
        const char* moves;
        i32 max;
        std::vector<std::string> hints;
    } kCases[] = {
        {kStart, 10, {"7g7f", "2g2f"}},
        {kStart, 1, {"7g7f"}},
        {kStart, 0, {}},
        {kStart, -3, {}},
        {kDuplicates, 10, {"2f2e", "7g7f", "6i7h"}},
        {kDuplicates, 2, {"2f2e", "7g7f"}},
        {kOnlyIllegal, 10, {}},
        {"2g2f", 10, {}},  // a position the book does not know
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.moves) + " max " + std::to_string(c.max));
        Game game(c.moves);
        EXPECT_EQ(Hints(t.think, game.board, c.max), c.hints);
    }
}

TEST_F(ThinkerTest, BelowTheBookLevelNothingIsListed) {
    Game game(kStart);
    for (int level : {1, 4}) {
        Thinker t(level);
        EXPECT_TRUE(Hints(t.think, game.board, 10).empty()) << level;
    }
}

#ifndef _WIN32
// Opening a pipe for reading waits for a writer that never comes: the
// thinker must not even try.
TEST_F(ThinkerTest, ABookFileThatIsAPipeIsNoBookAndDoesNotBlock) {
    for (const char* name : {kBookIndexFile, kBookDataFile}) {
        SCOPED_TRACE(name);
        const fs::path pipe = fs::path("halvexa") / name;
        fs::remove(pipe);
        ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        std::atomic<bool> created{false};
        Hv_think* think = nullptr;
        std::thread creator([&] {
            EXPECT_EQ(CreateThinker(5, think), Hv_ok);
            created = true;
        });
        for (int waited = 0; !created && waited < 1000; ++waited) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(created) << "the thinker waits on the pipe";
        if (!created) {
            // A writer releases the blocked reader so that the test ends.
            const int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) close(writer);
        }
        creator.join();
        if (think) {
            EXPECT_TRUE(Hints(think, Game(kStart).board, 10).empty());
        }
        delete think;
        fs::remove(pipe);
        WriteBook(fs::path("halvexa"), TestBook());
    }
}
#endif

TEST_F(ThinkerTest, ABookOfOnlyForbiddenMovesLeavesThePositionToTheSearch) {
    Thinker t(5);
    Game game(kOnlyIllegal);
    const std::string move = Choose(t.think, game.board, nullptr, 1);
    EXPECT_NE(move, "8h2b+");
    EXPECT_NE(move, "5i5g");
    EXPECT_NE(move, "resign");
    EXPECT_EQ(game.board.IsValidCandidate(usi_text::External(move), false), Hv_ok) << move;
}

}  // namespace
