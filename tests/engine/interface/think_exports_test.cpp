// The thinker as the game calls it, through the import library, in the
// game's run directory with the book that the build writes there: a reply at
// every level within the think time, book moves from level 5, the hint
// list, resignation without a move, and the arguments that are refused.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "halvexa.h"
#include "unchecked_moves.h"

namespace {

// Asks thinkers for replies and book lists on prepared boards, times the replies, and checks the
// moves against the board's own list of candidates. A test sets up a Board, creates a Thinker of
// some level and passes both handles to the engine. The fixture first changes the working
// directory, without which the book would not be found. Tests that need a real search use a level
// below 5 or a position outside the book, since a book move comes back at once. Output variables
// start from values the engine should not leave there, so a call that writes nothing is noticed.
constexpr int kMaxCandidates = 600;
// What a reply may take beyond its think time: the last node's test, the
// book lookup and the copy of the repetition table, on a loaded machine or
// under the sanitizers.
constexpr double kLateness = 0.3;
// What a caller keeps in the spare byte of its move records.
constexpr uint8_t kCallerSpare = 0xA5;

// Counts from 0 along each rank: 5一 is 4, 1二 is 9 and 9九 is 80.
constexpr uint8_t Ext(int file, int rank) { return static_cast<uint8_t>(9 * (rank - 1) + file - 1); }

ShogiMove Move(int from, int to, int promote = 0) {
    return ShogiMove{static_cast<uint8_t>(from), static_cast<uint8_t>(to),
                     static_cast<uint8_t>(promote), 0};
}

// Leaves out the spare byte, which is the caller's: moves from Pattern() carry kCallerSpare there
// and a reply carries whatever its test put in, so comparing whole records would tell equal moves
// apart.
bool Same(const ShogiMove& a, const ShogiMove& b) {
    return a.from == b.from && a.to == b.to && a.promote == b.promote;
}

struct Board {
    Board() { EXPECT_EQ(Hv_board_create(&handle), Hv_ok); }
    ~Board() { Hv_board_destroy(handle); }
    // The count starts at 0, so a refused call gives an empty list after its failure is recorded.
    std::vector<ShogiMove> Candidates() const {
        std::vector<ShogiMove> moves(kMaxCandidates);
        int32_t n = 0;
        EXPECT_EQ(Hv_board_get_all_candidates(handle, moves.data(), kMaxCandidates, &n), Hv_ok);
        moves.resize(n);
        return moves;
    }
    Hv_board* handle = nullptr;
};

// Owns one thinker. It keeps no board; the position is handed over with each call.
struct Thinker {
    // The level is streamed so that a failed create names it.
    explicit Thinker(int level) { EXPECT_EQ(Hv_think_create(&handle, level), Hv_ok) << level; }
    ~Thinker() { Hv_think_destroy(handle); }
    // Returns the book moves for the board's position, at most max of them, in the engine's order.
    std::vector<ShogiMove> Pattern(const Board& b, int32_t max = kMaxCandidates) const {
        // The spare byte belongs to the caller: the engine leaves it alone.
        std::vector<ShogiMove> moves(max > 0 ? max : 1, ShogiMove{0, 0, 0, kCallerSpare});
        int32_t n = -1;
        EXPECT_EQ(Hv_think_get_next_pattern(handle, b.handle, moves.data(), max, &n), Hv_ok);
        // Runs over the whole buffer before it is cut, so entries that were filled and entries
        // past the count are both checked.
        for (const ShogiMove& m : moves) EXPECT_EQ(m.spare, kCallerSpare);
        moves.resize(n);
        return moves;
    }
    Hv_think* handle = nullptr;
};

// ---------------------------------------------------------------------------
// Positions

enum class Start { kEvenStart, kMiddleGame, kTwoPiecesStart, kMated, kEmptyBoard, kAfter7g7f };

// Forty plies of a game chosen by a fixed rule among the candidates: far
// from any book line, with pieces in hand.
void PlayMiddleGame(Board& b) {
    // Expects a board already set up. The failed assertions here return from this function only,
    // not from the calling test.
    for (int ply = 0; ply < 40; ++ply) {
        const std::vector<ShogiMove> moves = b.Candidates();
        ASSERT_FALSE(moves.empty());
        // The same moves come out on each run, because the choice depends just on the ply and the
        // length of the list.
        const ShogiMove m = moves[(ply * 7919) % moves.size()];
        ASSERT_EQ(Hv_board_update(b.handle, &m), Hv_ok);
    }
}

// Gote's king on 5一 under sente's gold on 5二, which a pawn on 5三 guards.
void SetMated(Board& b) {
    ShogiBoardState s;
    std::memset(&s, 0, sizeof s);
    // Empties the board with code 15. This has to come before the pieces are placed, and the pawn
    // on 5三 needs its explicit 0.
    std::memset(s.squares, 15, sizeof s.squares);
    s.squares[Ext(5, 1)] = 23;
    // The gold covers 4一, 6一, 4二 and 6二, and the pawn keeps the king from taking it, so none of
    // the king's five neighbouring squares is open.
    s.squares[Ext(5, 2)] = 4;
    s.squares[Ext(5, 3)] = 0;
    s.squares[Ext(5, 9)] = 7;
    // Gote is to move, which makes this a mate with no candidates instead of a position where
    // sente could go on.
    s.side = 1;
    ASSERT_EQ(Hv_board_set_state(b.handle, &s), Hv_ok);
}

// A failed assertion leaves this function alone, so the calling test goes on with a board that may
// not be set up; the failure is already recorded.
void SetUpBoard(Board& b, Start setup) {
    switch (setup) {
        case Start::kEvenStart:
            ASSERT_EQ(Hv_board_init(b.handle, Hv_handicap_even), Hv_ok);
            break;
        case Start::kMiddleGame:
            ASSERT_EQ(Hv_board_init(b.handle, Hv_handicap_even), Hv_ok);
            // Plays on from the position that init has just set, so the two calls cannot change
            // places.
            PlayMiddleGame(b);
            break;
        case Start::kTwoPiecesStart:
            ASSERT_EQ(Hv_board_init(b.handle, Hv_handicap_two), Hv_ok);
            break;
        case Start::kMated:
            SetMated(b);
            break;
        case Start::kEmptyBoard:
            ASSERT_EQ(Hv_board_init(b.handle, Hv_handicap_empty), Hv_ok);
            break;
        case Start::kAfter7g7f: {
            ASSERT_EQ(Hv_board_init(b.handle, Hv_handicap_even), Hv_ok);
            // Sente's pawn from 7七 to 7六, which leaves gote to move.
            const ShogiMove m = Move(Ext(7, 7), Ext(7, 6));
            ASSERT_EQ(Hv_board_update(b.handle, &m), Hv_ok);
            break;
        }
    }
}

// The names become part of test names, so they may hold only letters, digits and underscores.
const char* StartName(Start s) {
    switch (s) {
        case Start::kEvenStart: return "EvenStart";
        case Start::kMiddleGame: return "MiddleGame";
        case Start::kTwoPiecesStart: return "TwoPiecesStart";
        case Start::kMated: return "Mated";
        case Start::kEmptyBoard: return "EmptyBoard";
        case Start::kAfter7g7f: return "After7g7f";
    }
    // Reached just for a value outside the enumeration.
    return "?";
}

// The book sits in the game's run directory, where the thinker looks for it
// relative to the working directory.
class ThinkerInterface : public testing::Test {
protected:
    // Runs once before the first test of a suite, and again for Reply, which inherits it and is a
    // suite of its own. The working directory belongs to the whole process and is not put back
    // afterwards.
    static void SetUpTestSuite() { std::filesystem::current_path(KV_GAME_DIR); }
};

// ---------------------------------------------------------------------------
// A reply at every level

struct ReplyCase {
    int level;
    Start setup;
    // The time asked for, which is not always the time granted: the test counts anything below 2
    // as 2.
    int32_t seconds;
};

// Named by the case, so that a failure says which without decoding bytes.
void PrintTo(const ReplyCase& c, std::ostream* out) {
    *out << "level " << c.level << " " << StartName(c.setup) << " " << c.seconds << " s";
}

// Adds the parameter to the fixture, so these tests also run in the directory with the book.
class Reply : public ThinkerInterface, public testing::WithParamInterface<ReplyCase> {};

TEST_P(Reply, IsALegalMoveOrResignationWithinTheThinkTime) {
    const ReplyCase& c = GetParam();
    Board b;
    SetUpBoard(b, c.setup);
    Thinker t(c.level);
    // Read before the search; whether this list is empty decides which answer is right.
    const std::vector<ShogiMove> candidates = b.Candidates();

    ShogiMove move = Move(0, 0);
    move.spare = 0x5A;
    // INT_MIN stands for "not written" and must be gone after the call, even when the reply is a
    // resignation.
    int32_t value = INT_MIN;
    // A steady clock, so that an adjustment of the system time cannot distort the measurement.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Hv_think_get_next(t.handle, b.handle, &move, &value, c.seconds), Hv_ok);
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // Requests of 0, 1 and 2 seconds all give a limit of 2.0 + 0.3 = 2.3 seconds. There is no
    // lower limit, since a reply may come early.
    const double thinkTime = c.seconds < 2 ? 2.0 : c.seconds;
    EXPECT_LE(elapsed, thinkTime + kLateness);
    EXPECT_EQ(move.spare, 0x5A) << "the spare byte is not written";
    EXPECT_NE(value, INT_MIN);
    // The mated position and the empty board end here: without a candidate, resigning is the one
    // correct reply.
    if (candidates.empty()) {
        EXPECT_EQ(move.from, Hv_from_resign);
        return;
    }
    // With a candidate available the thinker must play on. This needs its own check, because the
    // validity function accepts a resignation too.
    EXPECT_NE(move.from, Hv_from_resign);
    EXPECT_EQ(Hv_board_is_valid_candidate(b.handle, &move), Hv_ok)
        << int(move.from) << "-" << int(move.to) << (move.promote ? "+" : "");
}

// Levels from 5 up are not given the even start here, where they would answer from the book
// without searching. The rows with 0 and 1 second test the two-second minimum.
const ReplyCase kReplies[] = {
    {1, Start::kEvenStart, 2},     {2, Start::kEvenStart, 2},     {3, Start::kEvenStart, 2},
    {4, Start::kEvenStart, 2},     {1, Start::kMiddleGame, 2},    {2, Start::kMiddleGame, 0},
    {3, Start::kMiddleGame, 2},    {4, Start::kMiddleGame, 1},    {5, Start::kMiddleGame, 2},
    {6, Start::kMiddleGame, 2},    {7, Start::kMiddleGame, 2},    {8, Start::kMiddleGame, 2},
    {9, Start::kMiddleGame, 2},    {3, Start::kTwoPiecesStart, 2}, {7, Start::kTwoPiecesStart, 2},
    {1, Start::kMated, 2},         {2, Start::kMated, 2},         {6, Start::kMated, 2},
    {2, Start::kEmptyBoard, 2},    {9, Start::kEmptyBoard, 2},
};

INSTANTIATE_TEST_SUITE_P(Levels, Reply, testing::ValuesIn(kReplies),
                         [](const testing::TestParamInfo<ReplyCase>& info) {
                             // Gives names such as "Level2MiddleGame0s". They must differ from row
                             // to row, and a negative level would put a minus sign where none is
                             // allowed.
                             return "Level" + std::to_string(info.param.level) +
                                    StartName(info.param.setup) +
                                    std::to_string(info.param.seconds) + "s";
                         });

// ---------------------------------------------------------------------------
// The book

TEST_F(ThinkerInterface, FromLevel5TheEvenStartIsPlayedFromTheBookAtOnce) {
    // 5 is the lowest level that uses the book, and 9 is the highest one the reply table plays.
    for (int level : {5, 9}) {
        SCOPED_TRACE(level);
        Board b;
        SetUpBoard(b, Start::kEvenStart);
        Thinker t(level);
        // Asked of the same thinker, so this is the list its reply is compared with.
        const std::vector<ShogiMove> book = t.Pattern(b);
        ASSERT_FALSE(book.empty()) << "the build writes the book into " << KV_GAME_DIR;
        ShogiMove move{};
        int32_t value = -1;
        const auto start = std::chrono::steady_clock::now();
        // Ten seconds are offered, so a reply within half a second cannot be a search that used
        // its time.
        ASSERT_EQ(Hv_think_get_next(t.handle, b.handle, &move, &value, 10), Hv_ok);
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(elapsed, 0.5) << "a book move needs no search";
        // A book move is reported with value 0; the -1 set above shows that it was written.
        EXPECT_EQ(value, 0);
        bool inBook = false;
        for (const ShogiMove& m : book) inBook = inBook || Same(m, move);
        EXPECT_TRUE(inBook) << int(move.from) << "-" << int(move.to);
    }
}

TEST_F(ThinkerInterface, ThePatternListsTheLegalBookMovesEachOnce) {
    for (Start setup : {Start::kEvenStart, Start::kAfter7g7f, Start::kTwoPiecesStart}) {
        SCOPED_TRACE(StartName(setup));
        Board b;
        SetUpBoard(b, setup);
        Thinker t(6);
        const std::vector<ShogiMove> book = t.Pattern(b);
        ASSERT_FALSE(book.empty());
        for (size_t i = 0; i < book.size(); ++i) {
            EXPECT_EQ(Hv_board_is_valid_candidate(b.handle, &book[i]), Hv_ok) << i;
            EXPECT_NE(book[i].from, Hv_from_resign);
            // Compares each move with those before it, so every pair is looked at once.
            for (size_t j = 0; j < i; ++j) EXPECT_FALSE(Same(book[i], book[j])) << i << " " << j;
        }
        // With max 1 the list must be the head of the full one, which also requires the order to
        // be the same on both calls.
        const std::vector<ShogiMove> first = t.Pattern(b, 1);
        ASSERT_EQ(first.size(), 1u);
        EXPECT_TRUE(Same(first[0], book[0])) << "book order, cut at max";
    }
}

// Two thinkers with boards of their own search on two threads at once, as
// the interface allows: each gives a legal reply within its time (the
// thread-sanitizer build also watches what they share).
TEST_F(ThinkerInterface, TwoThinkersSearchOnTwoThreadsAtOnce) {
    // All that one thread touches apart from its thinker. The initial values are ones a successful
    // reply would replace.
    struct Game {
        int level;
        Start setup;
        Board board;
        ShogiMove move = Move(0, 0);
        int32_t value = INT_MIN;
        Hv_result result = Hv_bad_argument;
    };
    // The empty braces construct each Board in place. No temporary is copied, so no destructor
    // frees a handle still in use. Level 6 is out of the book in the middle game and level 4 does
    // not use it, so both have to search.
    Game games[2] = {{6, Start::kMiddleGame, {}}, {4, Start::kTwoPiecesStart, {}}};
    for (Game& g : games) SetUpBoard(g.board, g.setup);
    Thinker first(games[0].level), second(games[1].level);
    const Thinker* thinkers[2] = {&first, &second};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i) {
        // The index is captured by value because the loop goes on changing it while the threads
        // run; the arrays outlive the threads and are captured by reference.
        threads.emplace_back([&, i] {
            Game& g = games[i];
            g.result = Hv_think_get_next(thinkers[i]->handle, g.board.handle, &g.move, &g.value, 2);
        });
    }
    // Joining comes before the results are read, so the writes of both threads are visible. A
    // thread object destroyed without a join would end the program.
    for (std::thread& t : threads) t.join();
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The limit is that of a single search: two that each used their 2 seconds one after the other
    // would need 4.
    EXPECT_LE(elapsed, 2.0 + kLateness);
    for (Game& g : games) {
        SCOPED_TRACE(StartName(g.setup));
        ASSERT_EQ(g.result, Hv_ok);
        EXPECT_NE(g.value, INT_MIN);
        EXPECT_EQ(Hv_board_is_valid_candidate(g.board.handle, &g.move), Hv_ok)
            << int(g.move.from) << "-" << int(g.move.to) << (g.move.promote ? "+" : "");
    }
}

TEST_F(ThinkerInterface, OutOfTheBookOrBelowLevel5ThePatternIsEmpty) {
    // The first three rows have book moves at level 6, as the pattern test shows, so their empty
    // list is due to the level. The last three use level 6, so theirs is due to the position.
    const struct {
        int level;
        Start setup;
    } kCases[] = {{3, Start::kEvenStart}, {4, Start::kAfter7g7f}, {1, Start::kTwoPiecesStart},
                  {6, Start::kMiddleGame}, {6, Start::kMated}, {6, Start::kEmptyBoard}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.level) + StartName(c.setup));
        Board b;
        SetUpBoard(b, c.setup);
        Thinker t(c.level);
        EXPECT_TRUE(t.Pattern(b).empty());
    }
}

TEST_F(ThinkerInterface, APatternOfAtMostNothingWritesNothing) {
    Board b;
    SetUpBoard(b, Start::kEvenStart);
    Thinker t(5);
    // The even start has book moves at level 5, so the zero count comes from max. A null buffer is
    // accepted here because nothing may be written; with a positive max it is refused.
    for (int32_t max : {0, -1, INT_MIN}) {
        int32_t count = -1;
        EXPECT_EQ(Hv_think_get_next_pattern(t.handle, b.handle, nullptr, max, &count), Hv_ok);
        EXPECT_EQ(count, 0) << max;
    }
}

// ---------------------------------------------------------------------------
// Arguments

TEST_F(ThinkerInterface, TheReservedFunctionsAreNotImplementedWhateverTheyAreGiven) {
    Thinker t(2);
    int junk = 0;
    // Null, a real address, and a pointer with all bits set that cannot be read: the functions
    // must answer without looking behind any of them.
    void* any[] = {nullptr, &junk, reinterpret_cast<void*>(~uintptr_t{0})};
    for (void* a : any) {
        EXPECT_EQ(Hv_think_add_callback(t.handle, a, a, a), Hv_not_implemented);
        EXPECT_EQ(Hv_think_get_next_check_attacker(nullptr, a, a, a), Hv_not_implemented);
        EXPECT_EQ(Hv_think_get_next_check_defender(t.handle, a, nullptr, a), Hv_not_implemented);
    }
}

TEST_F(ThinkerInterface, LevelsBeyondTheSearchRangeAreRefused) {
    for (int32_t level : {INT_MIN, -1000, -8, 101, 1000000, INT_MAX}) {
        // Points at the level merely to be non-null, so the null expected afterwards proves that a
        // refused create clears the caller's handle.
        Hv_think* think = reinterpret_cast<Hv_think*>(&level);
        EXPECT_EQ(Hv_think_create(&think, level), Hv_bad_argument) << level;
        EXPECT_EQ(think, nullptr) << level;
    }
    // -7 and 100 are the ends of the accepted range; -8 and 101 were refused above.
    for (int32_t level : {-7, 0, 10, 100}) {
        Hv_think* think = nullptr;
        EXPECT_EQ(Hv_think_create(&think, level), Hv_ok) << level;
        EXPECT_NE(think, nullptr);
        Hv_think_destroy(think);
    }
    EXPECT_EQ(Hv_think_create(nullptr, 5), Hv_bad_argument);
    // Destroying null must return without effect.
    Hv_think_destroy(nullptr);
}

TEST_F(ThinkerInterface, NullHandlesAndBuffersAndBoardsNotSetUpAreRefused) {
    Board ready;
    SetUpBoard(ready, Start::kEvenStart);
    Board blank;  // created, never set up
    Thinker t(5);
    ShogiMove move{}, moves[8];
    int32_t value = 0, count = 0;
    // Each call spoils one argument and keeps the others usable, so the refusal can be traced to
    // that argument.
    EXPECT_EQ(Hv_think_get_next(nullptr, ready.handle, &move, &value, 2), Hv_bad_argument);
    EXPECT_EQ(Hv_think_get_next(t.handle, nullptr, &move, &value, 2), Hv_bad_argument);
    EXPECT_EQ(Hv_think_get_next(t.handle, blank.handle, &move, &value, 2), Hv_bad_argument);
    EXPECT_EQ(Hv_think_get_next(t.handle, ready.handle, nullptr, &value, 2), Hv_bad_argument);
    EXPECT_EQ(Hv_think_get_next(t.handle, ready.handle, &move, nullptr, 2), Hv_bad_argument);
    EXPECT_EQ(Hv_think_get_next_pattern(nullptr, ready.handle, moves, 8, &count), Hv_bad_argument);
    EXPECT_EQ(Hv_think_get_next_pattern(t.handle, nullptr, moves, 8, &count), Hv_bad_argument);
    // The board exists but holds no position, which is refused just like a null board.
    EXPECT_EQ(Hv_think_get_next_pattern(t.handle, blank.handle, moves, 8, &count), Hv_bad_argument);
    // The buffer may be null only when max leaves nothing to write; here max is 8.
    EXPECT_EQ(Hv_think_get_next_pattern(t.handle, ready.handle, nullptr, 8, &count), Hv_bad_argument);
    EXPECT_EQ(Hv_think_get_next_pattern(t.handle, ready.handle, moves, 8, nullptr), Hv_bad_argument);
}

}  // namespace
