// Speed of the search: time to complete a search to each depth from a few
// fixed positions, and nodes per second counting every node visited (the
// alpha-beta, quiescence and recapture nodes, not only the horizon nodes
// the node limit counts). The root moves are shuffled with a fixed seed, so
// every run searches the same trees.
#include <benchmark/benchmark.h>

#include "search_support.h"

namespace {

using namespace search_support;

const NamedPosition& Pick(int index) {
    static const std::vector<NamedPosition> positions = SweepPositions();
    static const int picks[] = {0, 12, 13};  // even, yagura middlegame, attack on the king
    return positions[picks[index]];
}

// Args: position (0 even, 1 middlegame, 2 attack), depth in plies (the level).
void BM_SearchToDepth(benchmark::State& state) {
    const NamedPosition& np = Pick(static_cast<int>(state.range(0)));
    const int level = static_cast<int>(state.range(1));
    Engine engine(level);
    u64 nodes = 0;
    u64 horizon = 0;
    for (auto _ : state) {
        engine.search.SeedRandom(2024);
        ShogiScoredMove best{};
        benchmark::DoNotOptimize(engine.Think(np.position, np.side, best));
        nodes += engine.Worker().TotalNodes();
        horizon += engine.Worker().NodeCount();
    }
    state.SetLabel(np.name);
    state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes),
                                                   benchmark::Counter::kIsRate);
    state.counters["nodes"] = benchmark::Counter(static_cast<double>(nodes),
                                                 benchmark::Counter::kAvgIterations);
    state.counters["horizon"] = benchmark::Counter(static_cast<double>(horizon),
                                                   benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SearchToDepth)
    ->ArgsProduct({{0, 1, 2}, {2, 3, 4, 5, 6}})
    ->ArgNames({"position", "depth"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The quiescence search alone from the root, as the quick search of level 1
// runs it for every root move.
void BM_QuickSearch(benchmark::State& state) {
    const NamedPosition& np = Pick(static_cast<int>(state.range(0)));
    Engine engine(1);
    u64 nodes = 0;
    for (auto _ : state) {
        engine.search.SeedRandom(2024);
        ShogiScoredMove best{};
        benchmark::DoNotOptimize(engine.Think(np.position, np.side, best));
        nodes += engine.Worker().TotalNodes();
    }
    state.SetLabel(np.name);
    state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_QuickSearch)->DenseRange(0, 2)->ArgName("position")->Unit(benchmark::kMicrosecond);

}  // namespace
