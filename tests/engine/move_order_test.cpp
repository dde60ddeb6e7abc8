// The ordering table and the move scorer: the table's reference rows and
// range, the situation each kind of move is read as, depth caps, and the
// transposition and hint moves that go to the front.
#include <gtest/gtest.h>

#include <algorithm>

#include "move_order.h"
#include "search_support.h"

namespace {

using namespace search_support;

const ShogiOrderingTable& Table() { return DefaultOrderingTable(); }

TEST(OrderingTable, ReproducesTheReferenceRows) {
    const i32 recapture[6] = {94, 88, 64, 89, 156, 182};
    const i32 quietPawn[6] = {466, 720, 705, 452, 653, 535};
    for (int d = 0; d < 6; ++d) {
        EXPECT_EQ(Table().cost[0][kCatRecapture + d * kKindSlot + kPawn], recapture[d]) << d;
        EXPECT_EQ(Table().cost[0][kCatQuiet + d * kKindSlot + kPawn], quietPawn[d]) << d;
    }
}

TEST(OrderingTable, EveryEntryIsADepthCostAndTheModelRebuildsIt) {
    for (int pc = 0; pc < kProgressClasses; ++pc) {
        for (int i = 0; i < kOrderingEntries; ++i) {
            ASSERT_GE(Table().cost[pc][i], kMinDepthCost) << pc << " " << i;
            ASSERT_LE(Table().cost[pc][i], kMaxDepthCost) << pc << " " << i;
        }
    }
    static ShogiOrderingTable rebuilt;
    BuildOrderingTable(DefaultOrderingModel(), rebuilt);
    EXPECT_TRUE(std::equal(&rebuilt.cost[0][0], &rebuilt.cost[0][0] + 4 * kOrderingEntries,
                           &Table().cost[0][0]));
    // The model moves the other entries, never the reference rows.
    ShogiOrderingModel shifted = DefaultOrderingModel();
    for (int b = kBaseDropThreat; b <= kBaseDropQuiet; ++b) shifted.base[b] += 100;
    BuildOrderingTable(shifted, rebuilt);
    EXPECT_EQ(rebuilt.cost[0][kCatQuiet + kPawn], 466);
    EXPECT_EQ(rebuilt.cost[0][kCatDropQuiet + kPawn],
              Table().cost[0][kCatDropQuiet + kPawn] + 100);
}

struct Scored {
    std::vector<ShogiScoredMove> moves;
    int front;
    const ShogiScoredMove& Find(const char* text) const {
        const ShogiInternalMove m = Move(text);
        for (const ShogiScoredMove& s : moves) {
            if (SameMove(s.move, m)) return s;
        }
        throw std::invalid_argument(std::string("no move ") + text);
    }
};

Scored Score(const CShogiPosition& p, int side, const std::vector<ShogiInternalMove>& tt = {},
             const ShogiInternalMove* previous = nullptr,
             const ShogiInternalMove* hint = nullptr) {
    Scored s;
    s.moves.resize(kMaxMoves);
    const int n = p.GenerateSearchMoves(side, s.moves.data());
    s.moves.resize(n);
    s.front = ScoreMoves(Table(), p, side, 0, s.moves.data(), n, tt.data(),
                         static_cast<int>(tt.size()), previous, hint);
    return s;
}

i32 Cost(int index) { return Table().cost[0][index]; }

// The index a move should be read at, with its expected depth cap.
struct Case {
    const char* move;
    int index;
    i32 cap;
};

TEST(ScoreMoves, OpeningMovesReadTheirSituation) {
    const Scored s = Score(Handicap(0), kSente);
    const Case cases[] = {
        // 7六歩: nobody attacks 7六, nothing attacked from it, near the own king.
        {"7776", kCatQuiet + (0 + 6 * 2) * kKindSlot + kPawn, 2048},
        // 1六歩: beyond the own king's reach.
        {"1716", kCatQuiet + 0 * kKindSlot + kPawn, 2048},
        // 5八玉 -> 4八: 4八 is held by the gold and the silver beside it.
        {"5948", kCatQuiet + (5 + 6 * 1) * kKindSlot + kKing, 2048},
    };
    for (const Case& c : cases) {
        const ShogiScoredMove& m = s.Find(c.move);
        EXPECT_EQ(m.score, Cost(c.index)) << c.move;
        EXPECT_EQ(m.depth, std::min(Cost(c.index), c.cap)) << c.move;
    }
    EXPECT_EQ(s.front, 0);
}

// A gote silver has just come to 2五, where the sente pawn can take it.
const Diagram kSilverOn25 = {". . . . k . . . .",
                             ". . . . . . . . .",
                             ". . . . . . . . .",
                             ". . . . . . . . .",
                             ". . . . . . . s .",
                             ". . . . . . . P .",
                             ". . . . . . . . .",
                             ". . . . . . . . .",
                             ". . . . K . . . ."};

TEST(ScoreMoves, RecaptureNeedsARealPreviousMove) {
    const CShogiPosition p = Position(kSilverOn25);
    const ShogiInternalMove arrival = Move("2425");
    ShogiInternalMove null = arrival;
    null.from = kFromNull;
    const int recapture = kCatRecapture + kPawn;
    const int capture = kCatCapture + kPawn;
    EXPECT_EQ(Score(p, kSente, {}, &arrival).Find("2625").score, Cost(recapture));
    EXPECT_EQ(Score(p, kSente, {}, &null).Find("2625").score, Cost(capture));
    EXPECT_EQ(Score(p, kSente).Find("2625").score, Cost(capture));
    // The pawn is attacked and undefended where it stands: it may not be
    // reduced below four plies even as a quiet move (here it has none).
    EXPECT_EQ(Score(p, kSente, {}, &arrival).Find("2625").depth,
              std::min<i32>(Cost(recapture), 1024));
}

TEST(ScoreMoves, ChecksAndEvasions) {
    // Gote's king is checked by a pawn on 5二; sente has a gold in hand.
    const CShogiPosition p = Position({". . . . k . . . .",
                                       ". . . . P . . . .",
                                       ". . . . . . . . .",
                                       ". . . . . . . . .",
                                       ". . . . . . . . .",
                                       ". . . . . . . . .",
                                       ". . . . . . . . .",
                                       ". . . . . . . . .",
                                       ". . . . K . . . ."},
                                      "G", "R");
    const Scored evasions = Score(p, kGote);
    // Taking the pawn: nobody else attacks 5二 and sente does not defend it.
    EXPECT_EQ(evasions.Find("5152").score, Cost(kCatEvadeCapture + 0 * kKindSlot + kKing));
    // Stepping aside: the king's square is attacked.
    EXPECT_EQ(evasions.Find("5141").score, Cost(kCatEvadeAttacked + 0 * kKindSlot + kKing));

    // Sente to move instead (same board, gote not in check then): a gold
    // dropped on 5二... is occupied; 4二 next to the king gives check.
    const CShogiPosition q = Position({". . . . k . . . .",
                                       ". . . . . . . . .",
                                       ". . . . P . . . .",
                                       ". . . . . . . . .",
                                       ". . . . . . . . .",
                                       ". . . . . . . . .",
                                       ". . . . . . . . .",
                                       ". . . . . . . . .",
                                       ". . . . K . . . ."},
                                      "G", "R");
    const Scored drops = Score(q, kSente);
    // G*52: checks, held by the pawn and attacked by the king (a = b = 1),
    // at distance 1 from the enemy king.
    const ShogiScoredMove& mate = drops.Find("G*52");
    EXPECT_EQ(mate.score, Cost(kCatDropCheck + (3 + 6 * 3) * kKindSlot + kGold));
    EXPECT_EQ(mate.depth, std::min<i32>(mate.score, 512));
    // G*58 beside the own king, attacking nothing.
    EXPECT_EQ(drops.Find("G*58").score, Cost(kCatDropQuiet + (5 + 6 * 6) * kKindSlot + kGold));
}

TEST(ScoreMoves, TranspositionAndHintMovesGoToTheFront) {
    const CShogiPosition p = Handicap(0);
    const std::vector<ShogiInternalMove> tt = {Move("2726"), Move("7776")};
    const ShogiInternalMove hint = Move("3938");
    const Scored s = Score(p, kSente, tt, nullptr, &hint);
    ASSERT_EQ(s.front, 3);
    EXPECT_TRUE(SameMove(s.moves[0].move, tt[0]));
    EXPECT_TRUE(SameMove(s.moves[1].move, tt[1]));
    EXPECT_TRUE(SameMove(s.moves[2].move, hint));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.moves[i].depth, kOnePly);
    // Every move is still there, exactly once.
    EXPECT_EQ(s.moves.size(), LegalMoves(p, kSente).size());

    // A hint that is a transposition move counts once; a null-move hint,
    // or one that is not a move here, not at all.
    EXPECT_EQ(Score(p, kSente, tt, nullptr, &tt[1]).front, 2);
    ShogiInternalMove null = hint;
    null.from = kFromNull;
    EXPECT_EQ(Score(p, kSente, {}, nullptr, &null).front, 0);
    const ShogiInternalMove absent = Move("5554");
    EXPECT_EQ(Score(p, kSente, {}, nullptr, &absent).front, 0);
}

TEST(ScoreMoves, CheapTranspositionMoveKeepsItsPlace) {
    const CShogiPosition p = Position(kSilverOn25);
    const ShogiInternalMove arrival = Move("2425");
    const Scored s = Score(p, kSente, {Move("2625")}, &arrival);
    EXPECT_EQ(s.front, 0);
    EXPECT_EQ(s.Find("2625").depth, Cost(kCatRecapture + kPawn));
}

TEST(ScoreMoves, SortingPutsLowScoresFirst) {
    Scored s = Score(Handicap(0), kSente);
    SortScoredMoves(s.moves.data(), static_cast<int>(s.moves.size()));
    EXPECT_TRUE(std::is_sorted(s.moves.begin(), s.moves.end(), CompareScoredMoves));
}

}  // namespace
