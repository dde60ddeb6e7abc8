// The search engine's settings by level, its limits and its stop: a search
// ended by time, nodes or its owner always leaves a legal answer, keeps
// within its time, and leaves the worker as good as new.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <thread>

#include "search_support.h"
#include "unchecked_moves.h"

namespace {

using namespace search_support;

// How far past its hard limit a search may end: the limits are tested
// every 5000 horizon nodes, which sanitizers and Wine make slower.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(_WIN32)
constexpr double kOvershoot = 2.0;
#else
constexpr double kOvershoot = 0.5;
#endif

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

const CShogiPosition& Middlegame() {
    static const CShogiPosition p = SweepPositions()[12].position;
    return p;
}

struct LevelRow {
    int level;
    bool timed;
    int ttBits, ttProbe;
    i32 mateBudget;
    bool extended;
};

TEST(SearchSettings, EveryLevelKeepsItsRow) {
    const LevelRow rows[] = {
        {kMinLevel, false, 12, 8, 0, false}, {0, false, 12, 8, 0, false},
        {1, false, 12, 8, 0, false},         {2, true, 12, 8, 0, false},
        {4, true, 12, 8, 0, false},          {5, true, 12, 8, 0, true},
        {6, true, 19, 12, 1000, true},       {9, true, 19, 12, 1000, true},
        {10, true, 21, 16, 1000, true},      {kMaxLevel, true, 21, 16, 1000, true},
    };
    for (const LevelRow& r : rows) {
        ShogiSearchSettings s;
        ASSERT_TRUE(SearchSettingsForLevel(r.level, s)) << r.level;
        EXPECT_EQ(s.timed, r.timed) << r.level;
        EXPECT_EQ(s.depth, r.timed ? r.level * kOnePly : 0) << r.level;
        EXPECT_EQ(s.maxDepth, r.level + 8) << r.level;
        EXPECT_EQ(s.ttBits, r.ttBits) << r.level;
        EXPECT_EQ(s.ttProbe, r.ttProbe) << r.level;
        EXPECT_EQ(s.mateBits, 10);
        EXPECT_EQ(s.mateProbe, 5);
        EXPECT_EQ(s.mateDepth, 25);
        EXPECT_EQ(s.mateBudget, r.mateBudget) << r.level;
        EXPECT_EQ(s.extended, r.extended) << r.level;
    }
}

TEST(SearchSettings, LevelsBeyondTheStacksAreRefused) {
    ShogiSearchSettings s;
    for (int level : {kMinLevel - 1, kMaxLevel + 1, INT_MIN, INT_MAX, -1000000}) {
        EXPECT_FALSE(SearchSettingsForLevel(level, s)) << level;
        CShogiSearch search;
        EXPECT_FALSE(search.InitForLevel(nullptr, level, &Params(false))) << level;
    }
    CShogiSearch search;
    EXPECT_FALSE(search.Init(nullptr, 1, 0, &Params(false), 10, 4, 10, 5, 25, 0));
    EXPECT_FALSE(search.Init(nullptr, 0, 10, &Params(false), 10, 4, 10, 5, 25, 0));
    EXPECT_FALSE(search.Init(nullptr, 1, 10, nullptr, 10, 4, 10, 5, 25, 0));
    EXPECT_TRUE(search.Init(nullptr, 1, kMinSearchDepth, &Params(false), 10, 4, 0, 0, 0, 0));
    // The smallest stacks still search: the root's moves fit.
    search.SeedRandom(1);
    ShogiScoredMove best{};
    search.SearchTimed(Middlegame(), kSente, 3 * kOnePly, kQuiescenceBound, 0, 2000, best, false);
    EXPECT_TRUE(IsLegal(Middlegame(), kSente, best.move));
}

struct LimitRow {
    double seconds;
    i32 nodes;
    double hard, soft1, soft2;
    i32 nodeLimit;
};

TEST(SearchLimits, BeginSearchDerivesTheLimits) {
    const LimitRow rows[] = {
        {1.9, 0, 1.9, 1.9, kUnlimitedSeconds, kUnlimitedNodes},
        {2.0, -1, 2.0, 0.16, 0.8, kUnlimitedNodes},
        {10.0, 1000, 10.0, 0.8, 4.0, 1000},
        {0.0, 1, kUnlimitedSeconds, 1.9, kUnlimitedSeconds, 1},
        {-3.0, INT_MIN, kUnlimitedSeconds, 1.9, kUnlimitedSeconds, kUnlimitedNodes},
    };
    Engine engine(3);
    for (const LimitRow& r : rows) {
        engine.Worker().BeginSearch(Handicap(0), 3 * kOnePly, kQuiescenceBound, r.seconds,
                                    r.nodes, false);
        EXPECT_DOUBLE_EQ(engine.Worker().HardLimit(), r.hard) << r.seconds;
        EXPECT_DOUBLE_EQ(engine.Worker().SoftLimit1(), r.soft1) << r.seconds;
        EXPECT_DOUBLE_EQ(engine.Worker().SoftLimit2(), r.soft2) << r.seconds;
        EXPECT_EQ(engine.Worker().NodeLimit(), r.nodeLimit) << r.seconds;
    }
}

TEST(SearchLimits, HardTimeLimitIsKept) {
    Engine engine(9);
    for (double seconds : {1.0, 0.3}) {
        ShogiScoredMove best{};
        const auto start = std::chrono::steady_clock::now();
        engine.Think(Middlegame(), kSente, best, seconds);
        const double elapsed = Seconds(start);
        EXPECT_TRUE(IsLegal(Middlegame(), kSente, best.move)) << seconds;
        EXPECT_LT(elapsed, seconds + kOvershoot) << seconds;
        // A level-9 search from here takes far longer: the clock ended it.
        EXPECT_TRUE(engine.Worker().WasStopped()) << seconds;
        EXPECT_GE(elapsed, seconds * 0.99) << seconds;
        std::printf("hard limit %.1f s: stopped after %.3f s (%+.3f s)\n", seconds, elapsed,
                    elapsed - seconds);
    }
}

TEST(SearchLimits, SoftLimitEndsDeepeningEarly) {
    // From 2 s on the soft limits apply: no new iteration after 0.4 t.
    Engine engine(9);
    ShogiScoredMove best{};
    const auto start = std::chrono::steady_clock::now();
    engine.Think(Middlegame(), kSente, best, 2.5);
    EXPECT_LT(Seconds(start), 2.5 + kOvershoot);
    EXPECT_TRUE(IsLegal(Middlegame(), kSente, best.move));
    EXPECT_GE(engine.Worker().CompletedIterations(), 1);
}

// The same search from the same seed, as a fingerprint of the worker.
struct Fingerprint {
    ShogiInternalMove move;
    i32 value;
    i32 nodes;
    bool operator==(const Fingerprint& o) const {
        return SameMove(move, o.move) && value == o.value && nodes == o.nodes;
    }
};

Fingerprint Reference(Engine& engine, const CShogiPosition& p, int side) {
    engine.search.SeedRandom(99);
    ShogiScoredMove best{};
    const i32 value = engine.Think(p, side, best, 0, 20000);
    return {best.move, value, engine.Worker().NodeCount()};
}

TEST(SearchLimits, StopAtAnyNodeCountLeavesALegalMoveAndAnIntactWorker) {
    const std::vector<NamedPosition> positions = SweepPositions();
    const int picks[] = {0, 12, 13, 14};
    for (int level : {3, 6}) {
        Engine engine(level);
        for (int pick : picks) {
            const NamedPosition& np = positions[pick];
            const Fingerprint before = Reference(engine, np.position, np.side);
            for (i32 limit : {1, 2, 3, 7, 50, 333, 1000, 4999, 5000, 5001, 12345}) {
                ShogiScoredMove best{};
                best.move = {kFromResign, 0, 0, 0};
                const i32 value = engine.Think(np.position, np.side, best, 0, limit);
                ASSERT_TRUE(IsSoundAnswer(np.position, np.side, best.move))
                    << np.name << " level " << level << " limit " << limit << " "
                    << MoveText(best.move);
                CShogiSearchWorker& w = engine.Worker();
                EXPECT_LE(w.NodeCount(), limit + kLimitTestInterval) << np.name << " " << limit;
                // The worker's position is the root again, whatever the
                // stop left on the path.
                EXPECT_EQ(std::memcmp(w.Position().board, np.position.board, kBoardSize), 0);
                if (w.WasStopped() && w.RootLineLength() == 0) {
                    EXPECT_EQ(value, w.EvaluateRoot(np.side)) << np.name << " " << limit;
                }
            }
            EXPECT_TRUE(Reference(engine, np.position, np.side) == before) << np.name;
        }
    }
}

TEST(SearchLimits, StopBeforeTheFirstRootMoveLeavesTheFirstMove) {
    // With every move a sixteenth of a ply, the first root move's tree is
    // deep enough that a one-node limit stops it before it has a value.
    static ShogiOrderingTable cheap;
    for (auto& row : cheap.cost) {
        for (i32& c : row) c = kMinDepthCost;
    }
    for (const NamedPosition& np : SweepPositions()) {
        Engine engine(3);
        engine.search.SetOrderingTable(&cheap);
        ShogiScoredMove best{};
        best.move = {kFromResign, 0, 0, 0};
        const i32 value = engine.Think(np.position, np.side, best, 0, 1);
        ASSERT_TRUE(IsSoundAnswer(np.position, np.side, best.move)) << np.name;
        const CShogiSearchWorker& w = engine.search.Worker(0);
        if (LegalMoves(np.position, np.side).size() < 2) continue;
        EXPECT_TRUE(w.WasStopped()) << np.name;
        EXPECT_EQ(w.CompletedIterations(), 0) << np.name;
        EXPECT_EQ(w.RootLineLength(), 0) << np.name;
        // No value was found: the root's own evaluation is the answer.
        EXPECT_EQ(value, w.EvaluateRoot(np.side)) << np.name;
    }
}

TEST(SearchLimits, OwnerStopsASearchFromAnotherThread) {
    Engine engine(9);
    ShogiScoredMove best{};
    i32 value = 0;
    const auto start = std::chrono::steady_clock::now();
    std::thread thinker([&] { value = engine.Think(Middlegame(), kSente, best, 60.0); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    engine.callback.abort = true;
    thinker.join();
    const double elapsed = Seconds(start);
    EXPECT_LT(elapsed, 0.3 + kOvershoot);
    EXPECT_TRUE(engine.Worker().WasStopped());
    EXPECT_GT(engine.callback.abortQueries.load(), 0);
    EXPECT_TRUE(IsLegal(Middlegame(), kSente, best.move));
    EXPECT_GT(engine.callback.reports, 0);
    (void)value;

    // Aborted from the start, a search still completes its first iteration's
    // answer before it first asks.
    engine.callback.reports = 0;
    ShogiScoredMove again{};
    engine.Think(Middlegame(), kSente, again, 60.0);
    EXPECT_TRUE(IsLegal(Middlegame(), kSente, again.move));
    EXPECT_LE(engine.Worker().CompletedIterations(), 1);
}

}  // namespace
