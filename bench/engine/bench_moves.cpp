// Speed of move generation and of make/unmake: perft nodes per second from
// the even position and from a middle game, legal-move lists per second, and
// DoMove + UndoMove pairs per second.
#include <benchmark/benchmark.h>

#include <vector>

#include "perft.h"
#include "position.h"
#include "positions.h"

namespace {

// A middle game with promoted pieces and pieces in hand for both sides.
CShogiPosition MiddleGame() {
    return positions::Get("middle game");
}

CShogiPosition Even() {
    CShogiPosition p;
    p.SetupHandicap(Hv_handicap_even);
    return p;
}

void RunPerft(benchmark::State& state, CShogiPosition p, int side) {
    const int depth = static_cast<int>(state.range(0));
    u64 nodes = 0;
    for (auto _ : state) nodes += Perft(p, side, depth);
    state.SetItemsProcessed(static_cast<int64_t>(nodes));
    state.counters["nodes"] = static_cast<double>(nodes / state.iterations());
}

// Items per second are perft nodes per second (the leaves are counted, not
// played).
void BM_PerftEven(benchmark::State& state) { RunPerft(state, Even(), kSente); }
BENCHMARK(BM_PerftEven)->Arg(4)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_PerftMiddleGame(benchmark::State& state) { RunPerft(state, MiddleGame(), kSente); }
BENCHMARK(BM_PerftMiddleGame)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_GenerateLegalMoves(benchmark::State& state) {
    const CShogiPosition p = MiddleGame();
    ShogiMoveEntry list[kMaxMoves];
    for (auto _ : state) benchmark::DoNotOptimize(p.GenerateLegalMoves(kSente, list));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GenerateLegalMoves);

// Every legal move of both sides in two positions, made and taken back in
// turn: items per second are DoMove + UndoMove pairs per second.
void BM_DoUndo(benchmark::State& state) {
    struct Item {
        CShogiPosition* position;
        int side;
        ShogiInternalMove move;
    };
    std::vector<CShogiPosition> positions = {Even(), MiddleGame()};
    std::vector<Item> items;
    for (CShogiPosition& p : positions) {
        for (int side = 0; side < 2; ++side) {
            ShogiMoveEntry list[kMaxMoves];
            int n = p.GenerateLegalMoves(side, list);
            for (int i = 0; i < n; ++i) items.push_back({&p, side, list[i].move});
        }
    }
    size_t i = 0;
    ShogiUndoInfo undo;
    for (auto _ : state) {
        const Item& item = items[i];
        i = i + 1 == items.size() ? 0 : i + 1;
        item.position->DoMove(item.side, item.move, undo);
        item.position->UndoMove(item.side, undo);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DoUndo);

}  // namespace
