// The root searches: their answers at every level from many positions, the
// special roots (no move, one move, a mate to find, a check to answer), the
// iterations and their reports, repetitions, and simple tactics.
#include <gtest/gtest.h>

#include "search_support.h"

namespace {

using namespace search_support;

// A value this far above the root's own evaluation counts as a forced win in the tactics below. It
// sits 1200 under the 50000 that the mate solver's answer is worth.
constexpr i32 kWindow = 48800;

// Search values include the static evaluation of the root, so subtracting it leaves what the
// search itself added. EvaluateRoot takes no position and uses the worker's own, so call this
// after the Think whose value is passed in, before another position is searched.
i32 Relative(Engine& engine, i32 value, int side) {
    return value - engine.Worker().EvaluateRoot(side);
}

TEST(RootSearch, EveryLevelAnswersLegallyFromManyPositions) {
    const std::vector<NamedPosition> positions = SweepPositions();
    for (int level : {kMinLevel, 1, 2, 3, 4, 5, 6, 9, 10}) {
        // One engine serves the whole sweep of a level, so an answer must stay legal whatever the
        // earlier positions left behind.
        Engine engine(level);
        for (const NamedPosition& np : positions) {
            ShogiScoredMove best{};
            best.move = {0, 0, 0, 0};
            // The cap of 3000 nodes applies from level 2 up; at level 1 and below Think runs the
            // quick search, which takes no limits.
            engine.Think(np.position, np.side, best, 0, 3000);
            EXPECT_TRUE(IsSoundAnswer(np.position, np.side, best.move))
                << "level " << level << " " << np.name << ": " << MoveText(best.move);
        }
    }
}

TEST(RootSearch, NoMoveResignsAndOneMoveIsPlayedAtOnce) {
    const std::vector<NamedPosition> positions = SweepPositions();
    // These are indexes into SweepPositions: 0 is the even game, 1 to 11 the handicaps, 15 "one
    // legal move" and 16 "mated". Inserting a position before them shifts both.
    const NamedPosition& mated = positions[16];
    const NamedPosition& forced = positions[15];
    for (int level : {1, 2, 4, 7}) {
        Engine engine(level);
        ShogiScoredMove best{};
        i32 value = engine.Think(mated.position, mated.side, best);
        EXPECT_EQ(best.move.from, kFromResign) << level;
        // The loss grows with the depth left at the root, and the quick search counts as depth 0.
        // With a ply of 256, level 1 gives -50000 and level 2 gives -(1200 * 512 + 50000) =
        // -664400.
        const i32 depth = level <= 1 ? 0 : level * kOnePly;
        EXPECT_EQ(Relative(engine, value, mated.side), -(1200 * depth + 50000)) << level;

        // The same best still holds the resignation, so this call must overwrite it.
        value = engine.Think(forced.position, forced.side, best);
        // The rook on 8九 covers 8一 and 8二, which leaves the king on 9一 just the step to 9二.
        EXPECT_EQ(MoveText(best.move), "9192") << level;
        EXPECT_EQ(Relative(engine, value, forced.side), -1200) << level;
        // No tree is searched for a forced move. This tells something from level 2 up, since the
        // quick search leaves the count at 0 anyway.
        EXPECT_EQ(engine.Worker().NodeCount(), 0) << level;
    }
}

// The expected counts are level / 2 + 1, rounded down: level 4 runs with 1024, 512 and 0 left.
TEST(RootSearch, IterationsStepTwoPliesThenOneAfterTheFirstSoftLimit) {
    struct Row {
        int level;
        int iterations;
    };
    // Depth 2 plies: O = 512 (children go straight to the horizon), then 0.
    for (const Row& r : {Row{2, 2}, Row{3, 2}, Row{4, 3}, Row{5, 3}}) {
        Engine engine(r.level);
        ShogiScoredMove best{};
        engine.Think(Handicap(0), kSente, best);
        EXPECT_EQ(engine.Worker().CompletedIterations(), r.iterations) << r.level;
        // One line after each iteration but the last, and the result.
        EXPECT_EQ(engine.callback.reports, r.iterations) << r.level;
        EXPECT_FALSE(engine.callback.lastLine.empty());
        EXPECT_TRUE(SameMove(engine.callback.lastLine[0], best.move));
    }
    // Past soft limit 1 every iteration deepens by one ply: 1024, then
    // 768, 512, 256, 0.
    Engine engine(4);
    engine.search.Table().Clear();
    CShogiSearchWorker& w = engine.Worker();
    w.BeginSearch(Handicap(0), 4 * kOnePly, kQuiescenceBound, 0, 0, false);
    // BeginSearch derives soft limits of its own, so these must be set after it and before
    // RootSearch. A first limit of 0 has passed from the start, and the unlimited second one
    // cannot end the deepening early.
    w.SetSoftLimits(0.0, kUnlimitedSeconds);
    ShogiScoredMove best{};
    w.RootSearch(kSente, best, false);
    EXPECT_EQ(w.CompletedIterations(), 5);
}

// Gote's king on 9一 may take the pawn on 8二 or go to 9二, nothing else.
const Diagram kTwoKingMoves = {"k . . . . . . . .",
                               ". P . . . . . . .",
                               ". . . . . . . . .",
                               ". . . . . . . . .",
                               ". . . . . . . . .",
                               ". . . . . . . . .",
                               ". . . . . . . . .",
                               ". . . . . . . . .",
                               ". . . . K . . . ."};

TEST(RootSearch, RepeatingMoveIsChosenOnlyWhenNothingIsBetter) {
    const CShogiPosition p = Position(kTwoKingMoves);
    ASSERT_EQ(LegalMoves(p, kGote).size(), 2u);
    // Plays a gote move on a copy, so p stays the root for both moves.
    auto after = [&](const char* move) {
        CShogiPosition q = p;
        ShogiUndoInfo undo;
        q.DoMove(kGote, Move(move), undo);
        return q;
    };
    for (int level : {1, 3, 6}) {
        CShogiRepetitionTable table;
        const CShogiPosition to92 = after("9192");
        // Gote has just moved, so the position is recorded with sente to move.
        ASSERT_TRUE(table.Add(to92, kSente, to92.hash));
        Engine engine(level);
        ASSERT_TRUE(engine.search.CopyRepetitionTable(table));
        ShogiScoredMove best{};
        engine.Think(p, kGote, best);
        EXPECT_EQ(MoveText(best.move), "9182") << level;

        const CShogiPosition to82 = after("9182");
        ASSERT_TRUE(table.Add(to82, kSente, to82.hash));
        // The table is handed over again now that it holds both replies.
        ASSERT_TRUE(engine.search.CopyRepetitionTable(table));
        const i32 value = engine.Think(p, kGote, best);
        // With both moves repeating, the root is worth a flat 100 below its evaluation, even
        // though 9182 wins a pawn.
        EXPECT_EQ(Relative(engine, value, kGote), -100) << level;
    }
}

// One position with sente to move; gote's hand is empty in all of them.
struct Tactic {
    const char* name;
    Diagram board;
    const char* senteHand;
    int firstLevel;          // the lowest level that must find it
    const char* move;        // the move, or null when any winning move will do
    bool mate;               // the value must say a forced win
};

// The knight on 3三 attacks both the king on 2一 and the rook on 4一; the gold on 5二 is guarded by
// the pawn on 5三. The mate solver test takes the last row by its index 3, so add new rows after
// it.
const Tactic kTactics[] = {
    {"hanging rook",
     {". . . . k . . . .",
      ". . . . . . . . .",
      ". . . . . . . . .",
      ". . . . . . . r .",
      ". . . . . . . P .",
      ". . . . . . . . .",
      ". . . . . . . . .",
      ". . . . . . . . .",
      ". . . . K . . . ."},
     "", 1, "2524", false},
    {"knight fork",
     {". . . . . r . k .",
      ". . . . . . . . .",
      ". . . . . . . . .",
      ". . . . . . . . .",
      ". . . . . . . . .",
      ". . . . . . . . .",
      ". . . . . . . . .",
      ". . . . . . . . .",
      ". . . . K . . . ."},
     "N", 2, "N*33", false},
    {"mate in one",
     {". . . . k . . . .",
      ". . . . . . . . .",
      ". . . . P . . . .",
      ". . . . . . . . .",
      ". . . . . . . . .",
      ". . . . . . . . .",
      ". . . . . . . . .",
      ". . . . . . . . .",
      ". . . . K . . . ."},
     "G", 1, "G*52", true},
    {"mate in three",
     {". . . . . . . . k",
      ". . . . . . . . .",
      ". . . . . . . . .",
      ". . . . . . . R .",
      ". . . . . . . . .",
      ". . . . . . . . .",
      ". . . . . . . . .",
      ". . . . . . . . .",
      ". . . . K . . . ."},
     "S B", 2, nullptr, true},
};

TEST(RootSearch, FindsMaterialAndShortMates) {
    for (const Tactic& t : kTactics) {
        const CShogiPosition p = Position(t.board, t.senteHand);
        // Steps of two keep the parity of the first level: 1, 3, 5, 7 or 2, 4, 6.
        for (int level = t.firstLevel; level <= 7; level += 2) {
            Engine engine(level);
            ShogiScoredMove best{};
            const i32 value = engine.Think(p, kSente, best, 0, 200000);
            if (t.move) {
                EXPECT_EQ(MoveText(best.move), t.move) << t.name << " level " << level;
            }
            // IsLegal, unlike IsSoundAnswer, does not accept a resignation, and this also covers
            // the row without a fixed move.
            EXPECT_TRUE(IsLegal(p, kSente, best.move)) << t.name << " level " << level;
            const i32 relative = Relative(engine, value, kSente);
            if (t.mate) {
                EXPECT_GE(relative, kWindow) << t.name << " level " << level;
            } else {
                EXPECT_GT(relative, 1000) << t.name << " level " << level;
            }
        }
    }
}

TEST(RootSearch, MateSolverAnswersBeforeDeepeningFromLevelSix) {
    const Tactic& t = kTactics[3];
    const CShogiPosition p = Position(t.board, t.senteHand);
    for (int level : {6, 9}) {
        Engine engine(level);
        ShogiScoredMove best{};
        const i32 value = engine.Think(p, kSente, best);
        // After S*22 the king's one step is 1二, as the silver guards 2一 and the rook guards the
        // silver. B*21 then mates, with 1一, 1三 and 2一 held by the silver and 2三 by the rook.
        EXPECT_EQ(MoveText(best.move), "S*22") << level;
        // best.score is the bare mate value, while the returned value has the root's evaluation
        // added.
        EXPECT_EQ(best.score, 50000);
        EXPECT_EQ(best.depth, 0);
        EXPECT_EQ(Relative(engine, value, kSente), 50000) << level;
        EXPECT_EQ(engine.Worker().CompletedIterations(), 0) << level;
        EXPECT_EQ(engine.callback.reports, 1);
        // This follows the settings by level: the mate budget is 0 at level 5 and 1000 from level
        // 6.
        EXPECT_TRUE(engine.Worker().MateSolver().KeepsExpansions()) << level;
    }
    // Below level six there is no solver: the tree finds a mate its own way,
    // and the solver's memory of expansions is never made.
    Engine five(5);
    ShogiScoredMove best{};
    five.Think(p, kSente, best);
    EXPECT_GT(five.Worker().CompletedIterations(), 0);
    EXPECT_FALSE(five.Worker().MateSolver().KeepsExpansions());
}

TEST(RootSearch, EvasionsAreCheckedForMatesFromLevelSix) {
    // Sente is in check from the rook on 6九. Interposing the dragon on 7九
    // lets gote mate by checks; the king steps do not.
    const CShogiPosition p = Position({". . . . . . . g k",
                                       ". . . . . . +P . .",
                                       ". . . . . . . +P p",
                                       ". . . . . . . . .",
                                       ". . . . . . . . .",
                                       ". . . . . . . . .",
                                       ". . +R +S . . . . .",
                                       ". . . . . . . . .",
                                       "K . . r . . . . ."},
                                      "", "P");
    // The test is about evasions, so it means nothing unless the root really is in check.
    ASSERT_TRUE(p.IsInCheck(kSente));
    for (int level : {6, 8}) {
        Engine engine(level);
        ShogiScoredMove best{};
        engine.Think(p, kSente, best, 0, 30000);
        EXPECT_NE(MoveText(best.move), "7779") << level;
        EXPECT_TRUE(IsLegal(p, kSente, best.move));
        // The two flags are read together: the chosen evasion was examined for a mate by gote, and
        // none was found.
        EXPECT_TRUE(best.move.extra & kRootMateChecked) << level;
        EXPECT_FALSE(best.move.extra & kRootOpponentMates) << level;
    }
}

TEST(RootSearch, QuickSearchIsOnePlyAndQuiescence) {
    Engine engine(1);
    ShogiScoredMove best{};
    // Index 13 is "attack on the king", with gote to move. The temporary vector lives until Think
    // returns.
    engine.Think(SweepPositions()[13].position, kGote, best);
    // The node count stays 0 in a quick search, so the completed iteration and the single report
    // are what show that it ran.
    EXPECT_EQ(engine.Worker().CompletedIterations(), 1);
    EXPECT_EQ(engine.Worker().NodeCount(), 0);
    EXPECT_FALSE(engine.Worker().WasStopped());
    EXPECT_EQ(engine.callback.reports, 1);
}

}  // namespace
