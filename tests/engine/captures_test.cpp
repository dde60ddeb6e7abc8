// Capture generation for the quiescence search: which captures of a square
// are legal, which one is cheapest, and which target square is best.
#include <gtest/gtest.h>

#include "captures.h"
#include "progress.h"
#include "search_support.h"

namespace {

using namespace search_support;

// The pricing a search would prepare for this root.
struct Pricer {
    // The constructor fills the threat values first because building the tables takes them as
    // input. All of it belongs to the one position passed in, so another board needs another
    // Pricer.
    i32 threat[2] = {0, 0};
    i32 castleClass[2] = {0, 0};
    ShogiKingRelativeTables kr;
    explicit Pricer(const CShogiPosition& p) {
        ComputeProgress(p, threat[0], threat[1]);
        BuildKingRelativeTables(kr, p, Params(false), threat, castleClass);
    }
    // The result is built from this object's own tables and threat array, so keep the Pricer alive
    // for as long as the pricing is in use.
    ShogiCapturePricing Pricing() const { return ShogiCapturePricing{Params(false), kr, threat}; }
};

// Collects every legal capture on one square together with its cost. The lowest cost is passed on
// only when the caller asks for it, and it is set even if there are no captures.
std::vector<ShogiScoredMove> AllCaptures(const CShogiPosition& p, int side, int square,
                                         i32* minCost = nullptr) {
    Pricer pricer(p);
    ShogiScoredMove list[kMaxCapturesOnSquare];
    i32 cost;
    const int n = GenerateAllCapturesOnSquare(p, pricer.Pricing(), side, Square{square}, list, cost);
    if (minCost) *minCost = cost;
    return std::vector<ShogiScoredMove>(list, list + n);
}

// Returns false when no legal capture exists; out should be read only after true.
bool Cheapest(const CShogiPosition& p, int side, int square, ShogiScoredMove& out) {
    Pricer pricer(p);
    return GenerateCapturesOnSquare(p, pricer.Pricing(), side, Square{square}, out);
}

// Every capture offered is a legal move.
void ExpectAllLegal(const CShogiPosition& p, int side, const std::vector<ShogiScoredMove>& moves) {
    for (const ShogiScoredMove& m : moves) {
        EXPECT_TRUE(IsLegal(p, side, m.move)) << MoveText(m.move);
    }
}

// Row 0 is rank 1 and the leftmost column is file 9; capitals are sente's pieces. The rook on 5七
// shields its king on 5九 from the rook on 5三.
const Diagram kPinnedRook = {". . . . k . . . .",
                             ". . . . . . . . .",
                             ". . . . r . . . .",
                             ". . . . . . . . .",
                             ". . . . . . . . .",
                             ". . . . . . . . .",
                             ". . . . R g . . .",
                             ". . . . . . . . .",
                             ". . . . K . . . ."};

// A pinned piece may still move along the line of the pin. The rook takes the pinning rook on 5三
// and promotes, but taking the gold on 4七 would open file 5 to the king.
TEST(CaptureGeneration, PinnedRookCapturesOnlyAlongThePin) {
    const CShogiPosition p = Position(kPinnedRook);
    ASSERT_FALSE(p.IsInCheck(kSente));
    auto onPin = AllCaptures(p, kSente, Sq(5, 3));
    ASSERT_EQ(onPin.size(), 1u);
    EXPECT_EQ(MoveText(onPin[0].move), "5753+");
    ExpectAllLegal(p, kSente, onPin);
    EXPECT_TRUE(AllCaptures(p, kSente, Sq(4, 7)).empty());
}

// A knight leaves its file with every move, so when pinned along the file it has no legal capture
// at all. The second board only removes the gote rook, which shows that the pin alone stops the
// capture. Rank 5 lies outside the promotion zone, so the move has no plus.
TEST(CaptureGeneration, PinnedKnightNeverCaptures) {
    const CShogiPosition p = Position({". . . . k . . . .",
                                       ". . . . . . . . .",
                                       ". . . . r . . . .",
                                       ". . . . . . . . .",
                                       ". . . . . p . . .",
                                       ". . . . . . . . .",
                                       ". . . . N . . . .",
                                       ". . . . . . . . .",
                                       ". . . . K . . . ."});
    ShogiScoredMove out;
    EXPECT_FALSE(Cheapest(p, kSente, Sq(4, 5), out));
    // Unpinned, the same knight takes the pawn.
    const CShogiPosition free = Position({". . . . k . . . .",
                                          ". . . . . . . . .",
                                          ". . . . . . . . .",
                                          ". . . . . . . . .",
                                          ". . . . . p . . .",
                                          ". . . . . . . . .",
                                          ". . . . N . . . .",
                                          ". . . . . . . . .",
                                          ". . . . K . . . ."});
    ASSERT_TRUE(Cheapest(free, kSente, Sq(4, 5), out));
    EXPECT_EQ(MoveText(out.move), "5745");
}

// The king's capture counts as legal only if no enemy piece covers the target square. The pawn on
// 4八 faces 4九, so it does not itself check the king on 5九.
TEST(CaptureGeneration, KingTakesOnlyUndefendedPieces) {
    const Diagram loose = {". . . . k . . . .",
                           ". . . . . . . . .",
                           ". . . . . . . . .",
                           ". . . . . . . . .",
                           ". . . . . . . . .",
                           ". . . . . . . . .",
                           ". . . . . . . . .",
                           ". . . . . p . . .",
                           ". . . . K . . . ."};
    ShogiScoredMove out;
    const CShogiPosition p = Position(loose);
    ASSERT_TRUE(Cheapest(p, kSente, Sq(4, 8), out));
    EXPECT_EQ(MoveText(out.move), "5948");
    // A knight on 3六 defends 4八: the king may not take it.
    Diagram defended = loose;
    defended[5] = ". . . . . . n . .";
    EXPECT_FALSE(Cheapest(Position(defended), kSente, Sq(4, 8), out));
}

// The single-capture and the all-captures generators price moves alike, so the cheapest move's
// score must equal the minimum reported for the full list, and no listed capture may cost less.
TEST(CaptureGeneration, CheapestAttackerIsChosenAndCostsAreReported) {
    // A gote gold on 5五 attacked by a sente pawn, silver and rook.
    const CShogiPosition p = Position({". . . . k . . . .",
                                       ". . . . . . . . .",
                                       ". . . . . . . . .",
                                       ". . . . . . . . .",
                                       ". . . . g . . . .",
                                       ". . . S P . . . .",
                                       ". . . . . . . . .",
                                       ". . . . R . . . .",
                                       "K . . . . . . . ."});
    i32 minCost;
    auto all = AllCaptures(p, kSente, Sq(5, 5), &minCost);
    ASSERT_EQ(all.size(), 2u);  // the rook stands behind the pawn
    ExpectAllLegal(p, kSente, all);
    ShogiScoredMove cheapest;
    ASSERT_TRUE(Cheapest(p, kSente, Sq(5, 5), cheapest));
    EXPECT_EQ(MoveText(cheapest.move), "5655");
    EXPECT_EQ(cheapest.score, minCost);
    for (const ShogiScoredMove& m : all) EXPECT_GE(m.score, minCost);

    // No sente piece reaches 5一, so there is nothing to price. The cost still comes back defined,
    // as 268435455, instead of keeping an uninitialised value.
    i32 none;
    EXPECT_TRUE(AllCaptures(p, kSente, Sq(5, 1), &none).empty());
    EXPECT_EQ(none, 268435455);
}

// A capture promotes whenever it starts or ends in the zone and the piece is able to, and no
// unpromoted twin is listed. That is why two attackers give exactly two moves.
TEST(CaptureGeneration, PromotableCapturesInTheZoneAlwaysPromote) {
    // Silvers into the zone (3四 and 4四 take 3三) and out of it (2三 takes
    // 3四); the gold never promotes.
    const CShogiPosition p = Position({". . . . k . . . .",
                                       ". . . . . . . . .",
                                       ". . . . . . p . .",
                                       ". . . . . S S . .",
                                       ". . . . . . . . .",
                                       ". . . . . . . . .",
                                       ". . . . . . . . .",
                                       ". . . . . . . . .",
                                       "K . . . . . . . ."});
    auto into = AllCaptures(p, kSente, Sq(3, 3));
    ASSERT_EQ(into.size(), 2u);
    for (const ShogiScoredMove& m : into) EXPECT_EQ(m.move.promote, 1) << MoveText(m.move);
    const CShogiPosition q = Position({". . . . k . . . .",
                                       ". . . . . . . . .",
                                       ". . . . . . . S .",
                                       ". . . . . . p G .",
                                       ". . . . . . . . .",
                                       ". . . . . . . . .",
                                       ". . . . . . . . .",
                                       ". . . . . . . . .",
                                       "K . . . . . . . ."});
    auto out = AllCaptures(q, kSente, Sq(3, 4));
    ASSERT_EQ(out.size(), 2u);
    for (const ShogiScoredMove& m : out) {
        // The origin tells the two attackers of 3四 apart: the silver starts on 2三 inside the zone
        // and promotes on its way out, while the gold comes from 2四.
        const bool silver = m.move.from == Sq(2, 3);
        EXPECT_EQ(m.move.promote, silver ? 1 : 0) << MoveText(m.move);
    }
    ExpectAllLegal(q, kSente, out);
}

// The rook on 5五 checks down the open file, and the bishop on 7七 can take it through 6六. With a
// second checker, capturing one piece leaves the other check standing, so the function gives no
// move even though that same capture is on the board. Without any check it has nothing to capture
// either.
TEST(CheckerCaptures, SingleCheckerIsTakenDoubleCheckIsNot) {
    const Diagram single = {". . . . k . . . .",
                            ". . . . . . . . .",
                            ". . . . . . . . .",
                            ". . . . . . . . .",
                            ". . . . r . . . .",
                            ". . . . . . . . .",
                            ". . B . . . . . .",
                            ". . . . . . . . .",
                            ". . . . K . . . ."};
    Pricer pricer(Position(single));
    ShogiScoredMove out;
    const CShogiPosition p = Position(single);
    ASSERT_TRUE(p.IsInCheck(kSente));
    ASSERT_TRUE(GenerateCheckerCaptures(p, pricer.Pricing(), kSente, out));
    EXPECT_EQ(MoveText(out.move), "7755");

    Diagram twice = single;
    twice[6] = ". . B . . n . . .";  // a knight on 4七 checks too
    const CShogiPosition q = Position(twice);
    // The temporary Pricer lives until the end of the full expression, so its tables outlast the
    // call.
    EXPECT_FALSE(GenerateCheckerCaptures(q, Pricer(q).Pricing(), kSente, out));
    const CShogiPosition calm = Position(kPinnedRook);
    EXPECT_FALSE(GenerateCheckerCaptures(calm, Pricer(calm).Pricing(), kSente, out));
}

// A gote gold on 5四 defended by a silver, and a loose pawn on 1五.
Diagram ExchangeBoard(bool bishopToo) {
    return {"k . . . . . . . .",
            ". . . . . . . . .",
            ". . . . s . . . .",
            ". . . . g . . . .",
            ". . . . . . . . p",
            ". . . . . . . . P",
            bishopToo ? ". B . . . . . . ." : ". . . . . . . . .",
            ". . . . R . . . .",
            ". . . . . . . . K"};
}

// Chooses the target square by itself and lists the captures there. A prefer of -1 names no extra
// square; otherwise captures on the preferred square are added after those of the best target.
std::vector<ShogiScoredMove> GoodCaptures(const CShogiPosition& p, int side, int prefer) {
    Pricer pricer(p);
    ShogiScoredMove list[kMaxGoodCaptures];
    const int n = GenerateGoodCaptures(p, pricer.Pricing(), side, list, prefer);
    return std::vector<ShogiScoredMove>(list, list + n);
}

// The two boards differ only in the bishop on 8七, which reaches 5四 through 7六 and 6五. The silver
// on 5三 can retake on 5四, so for the rook alone the exchange is too dear and 1六 takes 1五 instead.
TEST(GoodCaptures, ASecondAttackerCutsTheExchangeCost) {
    // Alone, the rook would lose itself for the gold: the pawn is better.
    const CShogiPosition one = Position(ExchangeBoard(false));
    Pricer pricer(one);
    // The test stops here if either side's progress value reaches kMiddleGameProgress, so the
    // targets expected below are claimed only for boards under that limit.
    ASSERT_LT(pricer.threat[0], kMiddleGameProgress);
    ASSERT_LT(pricer.threat[1], kMiddleGameProgress);
    auto single = GoodCaptures(one, kSente, -1);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].move.to, Sq(1, 5));
    // With the bishop behind it only a quarter of the cheaper attacker's
    // cost counts: the gold is the target, with both captures.
    const CShogiPosition two = Position(ExchangeBoard(true));
    auto both = GoodCaptures(two, kSente, -1);
    ASSERT_EQ(both.size(), 2u);
    for (const ShogiScoredMove& m : both) EXPECT_EQ(m.move.to, Sq(5, 4));
    ExpectAllLegal(two, kSente, both);
}

// The gold's two captures come first and the pawn's follows at index 2, three in all. Preferring
// 5四 must not list its captures again, so the count stays at two.
TEST(GoodCaptures, PreferredSquareFollowsTheBestTargetOnce) {
    const CShogiPosition p = Position(ExchangeBoard(true));
    auto withPawn = GoodCaptures(p, kSente, Sq(1, 5));
    ASSERT_EQ(withPawn.size(), 3u);
    EXPECT_EQ(withPawn[2].move.to, Sq(1, 5));
    // The best target itself preferred: its captures come once.
    auto once = GoodCaptures(p, kSente, Sq(5, 4));
    EXPECT_EQ(once.size(), 2u);
    // A preferred square without a capture adds nothing.
    EXPECT_EQ(GoodCaptures(p, kSente, Sq(9, 9)).size(), 2u);
    // Nothing to capture at all.
    EXPECT_TRUE(GoodCaptures(Handicap(0), kSente, -1).empty());
}

}  // namespace
