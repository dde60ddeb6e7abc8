#include "match/ShogiEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "system/GlobalParameter.h"

namespace {

constexpr uint8_t kEmpty = 15;
constexpr uint8_t kGote = 16;

// Every thread that starts in this program passes the image's thread-start
// callback before its own function runs. There a test can keep a handle of
// the new thread, to see whether it has ended, and hold it at its start, so
// that the engine is known to be thinking for as long as the test wants.
class ThreadStarts {
public:
    ThreadStarts() : gate_(CreateEventW(nullptr, TRUE, TRUE, nullptr)) { Active = this; }
    ~ThreadStarts() {
        Open();
        Active = nullptr;
        for (HANDLE thread : threads_) CloseHandle(thread);
        CloseHandle(gate_);
    }
    // Threads that start from now on wait until Open.
    void Hold() { ResetEvent(gate_); }
    void Open() { SetEvent(gate_); }
    // The threads started since this object was made.
    std::vector<HANDLE> Started() {
        std::lock_guard<std::mutex> lock(mutex_);
        return threads_;
    }

    static void NTAPI OnThreadEvent(PVOID, DWORD reason, PVOID) {
        if (reason == DLL_THREAD_ATTACH && Active != nullptr) Active->Arrive();
    }

private:
    void Arrive() {
        HANDLE self = nullptr;
        DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, SYNCHRONIZE,
                        FALSE, 0);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            threads_.push_back(self);
        }
        WaitForSingleObject(gate_, INFINITE);
    }

    static ThreadStarts* volatile Active;
    HANDLE gate_;
    std::mutex mutex_;
    std::vector<HANDLE> threads_;
};

ThreadStarts* volatile ThreadStarts::Active = nullptr;

bool HasEnded(HANDLE thread) { return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; }

}  // namespace

// The loader calls the callbacks listed between the runtime's .CRT$XLA and
// .CRT$XLZ markers for every thread that starts.
extern "C" __attribute__((section(".CRT$XLT"), used)) const PIMAGE_TLS_CALLBACK kThreadStartCallback =
    ThreadStarts::OnThreadEvent;

namespace {

// Who moves first and the handicap are taken when the game is set up.
class ShogiEngineTest : public testing::Test {
protected:
    void Play(int playerTern, int handicap) {
        GlobalParameter::GetInstance()->PlayerTern = playerTern;
        GlobalParameter::GetInstance()->Handicap = handicap;
    }
    void TearDown() override { Play(0, 0); }

    // The reply, polled as the game thread does once a frame.
    static bool WaitForReply(ShogiEngine& engine, ShogiMove& move) {
        for (int i = 0; i < 3000; ++i) {
            if (engine.TakeMove(move)) {
                return true;
            }
            if (engine.HasThinkFailed()) {
                return false;
            }
            Sleep(10);
        }
        return false;
    }

    static bool Contains(const std::vector<ShogiMove>& moves, const ShogiMove& m) {
        return std::any_of(moves.begin(), moves.end(), [&](const ShogiMove& c) {
            return c.from == m.from && c.to == m.to && c.promote == m.promote;
        });
    }

    static bool SameState(const ShogiBoardState& a, const ShogiBoardState& b) {
        return std::equal(a.squares, a.squares + 81, b.squares) &&
               std::equal(&a.hands[0][0], &a.hands[0][0] + 14, &b.hands[0][0]) &&
               a.side == b.side && a.ply == b.ply;
    }
};

TEST_F(ShogiEngineTest, MirrorTurnsSquaresAndKeepsDropsAndSpecialCodes) {
    for (int from = 0; from < 256; ++from) {
        const ShogiMove move = {static_cast<uint8_t>(from), 7, 1, 0xAB};
        const ShogiMove turned = ShogiEngine::MirrorMove(move);
        if (from <= 80) {
            EXPECT_EQ(80 - from, turned.from);
        } else if ((from & 0xF0) == 0xF0) {
            EXPECT_EQ(from, turned.from) << "drops and special codes pass unchanged";
        }
        EXPECT_EQ(73, turned.to);
        EXPECT_EQ(1, turned.promote);
        EXPECT_EQ(0xAB, turned.spare);
        const ShogiMove back = ShogiEngine::MirrorMove(turned);
        EXPECT_EQ(move.to, back.to);
        if (from <= 80 || (from & 0xF0) == 0xF0) {
            EXPECT_EQ(move.from, back.from);
        }
    }
}

TEST_F(ShogiEngineTest, TurnedStateSwapsSidesHandsAndSquares) {
    ShogiBoardState state = {};
    std::fill(state.squares, state.squares + 81, kEmpty);
    state.squares[80] = 7;                // sente king on the engine's last square
    state.squares[0] = 7 | kGote;         // gote king
    state.squares[40] = 5 | 8;            // a promoted sente bishop in the centre
    state.hands[0][0] = 3;
    state.hands[1][6] = 1;
    state.side = 0;
    state.ply = 12;
    const ShogiBoardState turned = ShogiEngine::TurnState(state);
    EXPECT_EQ(7 | kGote, turned.squares[0]) << "view square 0 is engine square 80, colour flipped";
    EXPECT_EQ(7, turned.squares[80]);
    EXPECT_EQ((5 | 8) | kGote, turned.squares[40]);
    EXPECT_EQ(kEmpty, turned.squares[1]);
    EXPECT_EQ(0, turned.hands[0][0]);
    EXPECT_EQ(1, turned.hands[0][6]);
    EXPECT_EQ(3, turned.hands[1][0]);
    EXPECT_EQ(1, turned.side);
    EXPECT_EQ(12, turned.ply);
    EXPECT_TRUE(SameState(state, ShogiEngine::TurnState(turned)));
}

TEST_F(ShogiEngineTest, HandicapChoicesMapToTheEngineSetUps) {
    const struct { int choice; ShogiHandicap code; } cases[] = {
        {0, Hv_handicap_even},       {1, Hv_handicap_lance},      {2, Hv_handicap_bishop},
        {3, Hv_handicap_rook},       {4, Hv_handicap_rook_lance}, {5, Hv_handicap_two},
        {9, Hv_handicap_ten},        {10, Hv_handicap_bare_king},
        // Outside what the options offer: the even game, never the empty board.
        {-1, Hv_handicap_even},      {11, Hv_handicap_even},      {1000, Hv_handicap_even},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.code, ShogiEngine::HandicapCode(c.choice)) << "choice " << c.choice;
    }
}

TEST_F(ShogiEngineTest, HandicapSetUpsReachTheEngine) {
    const struct { int choice; int square; uint8_t code; int side; } cases[] = {
        {0, 10, 5 | kGote, 0},   // even: gote's bishop on 2二
        {2, 10, kEmpty, 1},      // bishop handicap: gote gives it and moves first
        {10, 1, kEmpty, 1},      // bare king: gote's knight gone too
        {12, 10, 5 | kGote, 0},  // not offered: the even game
    };
    for (const auto& c : cases) {
        Play(c.choice == 0 || c.choice == 12 ? 0 : 1, c.choice);
        ShogiEngine engine;
        ASSERT_TRUE(engine.Init(3, c.choice, 1));
        const ShogiBoardState state = engine.GetState();
        EXPECT_EQ(c.code, state.squares[c.square]) << "choice " << c.choice;
        EXPECT_EQ(c.side, state.side) << "choice " << c.choice;
    }
}

TEST_F(ShogiEngineTest, TheViewTurnsOnlyForThePlayerSecondInAnEvenGame) {
    const struct { int playerTern; int handicap; bool mirrored; } cases[] = {
        {0, 0, false}, {1, 0, true}, {1, 3, false}, {1, 10, false},
        // Not offered by the options: the even game, turned like one.
        {1, 15, true}, {1, -2, true}, {0, 15, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.mirrored, ShogiEngine::SeatFor(c.playerTern, c.handicap).IsMirrored)
            << c.playerTern << " " << c.handicap;
    }
}

TEST_F(ShogiEngineTest, TheEngineMovesFirstWhenThePlayerIsSecondOrGetsAHandicap) {
    const struct { int playerTern; int handicap; bool engineFirst; } cases[] = {
        {0, 0, false}, {1, 0, true}, {1, 3, true}, {1, 10, true},
        // A handicap edited to the player first: the engine gives it and still opens.
        {0, 3, true},
        // Not offered by the options: the even game.
        {0, 15, false}, {1, 15, true}, {0, -2, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.engineFirst, ShogiEngine::SeatFor(c.playerTern, c.handicap).EngineMovesFirst)
            << c.playerTern << " " << c.handicap;
    }
}

TEST_F(ShogiEngineTest, TheSeatIsTakenOnceWhenTheGameIsSetUp) {
    Play(1, 0);
    ShogiEngine engine;
    ASSERT_TRUE(engine.Init(3, 0, 1));
    EXPECT_TRUE(engine.IsMirrored());
    EXPECT_TRUE(engine.EngineMovesFirst());
    // Settings changed during the game leave its orientation alone: the view
    // still shows the engine, to move, at the top.
    Play(0, 0);
    EXPECT_TRUE(engine.IsMirrored());
    const ShogiBoardState view = engine.GetState();
    EXPECT_EQ(1, view.side);
    EXPECT_EQ(7 | kGote, view.squares[4]);
    // The next game takes the settings afresh.
    ASSERT_TRUE(engine.Init(3, 0, 1));
    EXPECT_FALSE(engine.IsMirrored());
    EXPECT_FALSE(engine.EngineMovesFirst());
}

TEST_F(ShogiEngineTest, PlayerSecondSeesTheEngineAtTheTopAndMovesMirrored) {
    Play(1, 0);
    ShogiEngine engine;
    ASSERT_TRUE(engine.Init(3, 0, 1));
    ShogiBoardState view = engine.GetState();
    EXPECT_EQ(1, view.side) << "the engine moves first";
    EXPECT_EQ(7 | kGote, view.squares[4]) << "the engine's king at the top";
    EXPECT_EQ(7, view.squares[76]) << "the player's king at the bottom";

    ASSERT_TRUE(engine.StartThinking());
    ShogiMove reply = {};
    ASSERT_TRUE(WaitForReply(engine, reply));
    view = engine.GetState();
    EXPECT_EQ(0, view.side);
    EXPECT_EQ(1, view.ply);
    // The reply arrives in the view orientation: its piece now stands on its
    // destination as an engine piece.
    ASSERT_LE(reply.to, 80);
    EXPECT_NE(0, view.squares[reply.to] & kGote);
    EXPECT_FALSE(engine.TakeMove(reply)) << "a reply is taken once";

    // The player's pawn push 7六歩 seen from below: view square 9 * 6 + 6 to 9 * 5 + 6.
    std::vector<ShogiMove> candidates;
    engine.GetAllCandidates(candidates);
    const ShogiMove push = {60, 51, 0, 0};
    ASSERT_TRUE(Contains(candidates, push));
    EXPECT_EQ(Hv_ok, engine.Apply(push));
    view = engine.GetState();
    EXPECT_EQ(0, view.squares[51]);
    EXPECT_EQ(kEmpty, view.squares[60]);
}

TEST_F(ShogiEngineTest, MoveReplyAndUndoOfTwoPlies) {
    Play(0, 0);
    ShogiEngine engine;
    ASSERT_TRUE(engine.Init(3, 0, 1));
    const ShogiBoardState start = engine.GetState();

    const ShogiMove illegal = {60, 42, 0, 0};  // a pawn two squares on
    EXPECT_FALSE(engine.IsValid(illegal));
    EXPECT_TRUE(SameState(start, engine.GetState()));

    const ShogiMove push = {60, 51, 0, 0};
    ASSERT_TRUE(engine.IsValid(push));
    ASSERT_EQ(Hv_ok, engine.Apply(push));
    ASSERT_TRUE(engine.StartThinking());
    ShogiMove reply = {};
    ASSERT_TRUE(WaitForReply(engine, reply));
    EXPECT_EQ(2, engine.GetState().ply);

    EXPECT_EQ(Hv_ok, engine.Undo());
    EXPECT_EQ(Hv_ok, engine.Undo());
    EXPECT_TRUE(SameState(start, engine.GetState()));
    EXPECT_EQ(Hv_not_found, engine.Undo());
}

TEST_F(ShogiEngineTest, ResignationIsDeliveredNotPlayed) {
    Play(0, 0);
    ShogiEngine engine;
    ASSERT_TRUE(engine.Init(3, 0, 1));
    // Gote to move and mated: king on 1一, sente gold on 1二 guarded by a lance.
    ShogiBoardState mated = {};
    std::fill(mated.squares, mated.squares + 81, kEmpty);
    mated.squares[0] = 7 | kGote;
    mated.squares[9] = 4;
    mated.squares[18] = 1;
    mated.squares[76] = 7;
    mated.side = 1;
    ASSERT_EQ(Hv_ok, Hv_board_set_state(engine.GetBoard(), &mated));
    ASSERT_TRUE(engine.StartThinking());
    ShogiMove reply = {};
    ASSERT_TRUE(WaitForReply(engine, reply));
    EXPECT_EQ(Hv_from_resign, reply.from);
    EXPECT_EQ(1, engine.GetState().side) << "nothing was played";
}

TEST_F(ShogiEngineTest, AFailedThinkDeliversNoMove) {
    ShogiEngine engine;  // never set up: the engine refuses to think
    ASSERT_TRUE(engine.StartThinking());
    ShogiMove reply = {99, 99, 9, 9};
    EXPECT_FALSE(WaitForReply(engine, reply));
    EXPECT_TRUE(engine.HasThinkFailed());
    EXPECT_EQ(99, reply.from) << "the out move is not written";
}

// Level 5 reads the book under halvexa/, which knows the start. The think
// thread is held at its start, so the engine thinks for as long as the test
// looks.
TEST_F(ShogiEngineTest, NoBookMovesWhileTheEngineThinks) {
    Play(1, 0);
    ShogiEngine engine;
    ASSERT_TRUE(engine.Init(5, 0, 2));
    std::vector<ShogiMove> hints;
    engine.GetPatternMoves(hints);
    ASSERT_FALSE(hints.empty()) << "no book under halvexa/ in the working directory";
    ThreadStarts starts;
    starts.Hold();
    ASSERT_TRUE(engine.StartThinking());
    ASSERT_TRUE(engine.IsThinking());
    hints.clear();
    engine.GetPatternMoves(hints);
    EXPECT_TRUE(hints.empty());
    starts.Open();
    ShogiMove reply = {};
    EXPECT_TRUE(WaitForReply(engine, reply));
}

TEST_F(ShogiEngineTest, DestroyingDuringAThinkWaitsForTheThread) {
    Play(0, 0);
    ThreadStarts starts;
    {
        ShogiEngine engine;
        ASSERT_TRUE(engine.Init(8, 0, 1));
        // Off the book, so the engine really searches for its second.
        const ShogiMove edgePawn = {54, 45, 0, 0};
        ASSERT_EQ(Hv_ok, engine.Apply(edgePawn));
        ASSERT_TRUE(engine.StartThinking());
        EXPECT_TRUE(engine.IsThinking());
    }
    // The handles outlived the thread: it had ended when the destructor
    // returned.
    const std::vector<HANDLE> threads = starts.Started();
    ASSERT_FALSE(threads.empty()) << "the think thread was not seen starting";
    for (HANDLE thread : threads) EXPECT_TRUE(HasEnded(thread));
}

}  // namespace
