// Speed of the evaluation and the transposition table: full evaluations,
// incremental move gains (each with its unmake), king-safety terms and
// table probes per second, over positions taken from random games.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "castle.h"
#include "eval.h"
#include "hashtable.h"
#include "progress.h"

namespace {

struct Sample {
    CShogiPosition position;
    int side;
    i32 threat[2];
    ShogiKingRelativeTables kr;
    std::vector<ShogiInternalMove> moves;
};

const CShogiEvalParams& Params() {
    static const CShogiEvalParams params = [] {
        CShogiEvalParams p;
        p.Init(true);
        return p;
    }();
    return params;
}

// Positions 30 to 90 plies into random games from the even position, each
// prepared as a search prepares its root.
std::vector<Sample> Samples(int count) {
    std::mt19937 rng(12345);
    std::vector<Sample> samples;
    ShogiMoveEntry list[kMaxMoves];
    while (static_cast<int>(samples.size()) < count) {
        Sample s;
        std::memset(&s.position, 0, sizeof s.position);
        s.position.SetupHandicap(Hv_handicap_even);
        s.side = kSente;
        const int length = 30 + static_cast<int>(rng() % 60);
        int n = 0;
        for (int ply = 0; ply < length; ++ply) {
            n = s.position.GenerateLegalMoves(s.side, list);
            if (n == 0) break;
            ShogiUndoInfo undo;
            s.position.DoMove(s.side, list[rng() % n].move, undo);
            s.side ^= 1;
        }
        n = s.position.GenerateLegalMoves(s.side, list);
        if (n == 0) continue;
        for (int i = 0; i < n; ++i) s.moves.push_back(list[i].move);
        ComputeProgress(s.position, s.threat[0], s.threat[1]);
        u32 codes[2];
        RecognizeCastle(codes, s.position);
        const i32 classes[2] = {SelectCastleClass(codes[0]), SelectCastleClass(codes[1])};
        BuildKingRelativeTables(s.kr, s.position, Params(), s.threat, classes);
        samples.push_back(s);
    }
    return samples;
}

void BM_Evaluate(benchmark::State& state) {
    std::vector<Sample> samples = Samples(64);
    size_t i = 0;
    for (auto _ : state) {
        const Sample& s = samples[i++ % samples.size()];
        benchmark::DoNotOptimize(Evaluate(s.position, Params(), s.kr, s.side, s.threat));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Evaluate);

// One gain and the unmake that the search pairs with it.
void BM_EvaluateMoveDelta(benchmark::State& state) {
    std::vector<Sample> samples = Samples(64);
    size_t i = 0, m = 0;
    for (auto _ : state) {
        Sample& s = samples[i % samples.size()];
        const ShogiInternalMove& move = s.moves[m % s.moves.size()];
        ShogiUndoInfo undo;
        benchmark::DoNotOptimize(
            EvaluateMoveDelta(s.position, Params(), s.kr, s.side, s.threat, move, undo));
        s.position.UndoMove(s.side, undo);
        if (++m == s.moves.size()) {
            m = 0;
            ++i;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateMoveDelta);

void BM_EvaluateKingSafety(benchmark::State& state) {
    std::vector<Sample> samples = Samples(64);
    size_t i = 0;
    for (auto _ : state) {
        const Sample& s = samples[i++ % samples.size()];
        benchmark::DoNotOptimize(EvaluateKingSafety(s.position, Params(), s.side, s.threat));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateKingSafety);

// Probes of a table of the level-6 size, half of them hits: every position
// after one move from the samples is stored, the table is probed with those
// and with as many positions that were never stored.
void BM_HashProbe(benchmark::State& state) {
    std::vector<Sample> samples = Samples(256);
    std::vector<CShogiPosition> stored, probes;
    for (Sample& s : samples) {
        for (size_t k = 0; k < s.moves.size(); ++k) {
            CShogiPosition p = s.position;
            ShogiUndoInfo undo;
            p.DoMove(s.side, s.moves[k], undo);
            (k % 2 ? probes : stored).push_back(p);
        }
    }
    static CShogiHashTable table;
    const ShogiHashTableSize size = HashTableSizeForLevel(6);
    if (!table.Alloc(size.bits, size.probe)) {
        state.SkipWithError("no memory for the table");
        return;
    }
    for (const CShogiPosition& p : stored) {
        table.Store(p, kSente, nullptr, 0, nullptr, 0, 0, kBoundExact, 0);
    }
    probes.insert(probes.end(), stored.begin(), stored.end());
    std::shuffle(probes.begin(), probes.end(), std::mt19937(7));
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(table.Probe(probes[i++ % probes.size()], kSente));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HashProbe);

}  // namespace
