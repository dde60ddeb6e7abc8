// The mate solver over the problem table of its tests: the share of
// problems answered right (a mate proven, or refuted where there is none)
// within a node budget, and nodes per second. 1000 nodes is the budget the
// game gives the solver; 10000 and 100000 show how far the search itself
// gets with more.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "mate_problems.h"
#include "mate/mate_solver.h"

namespace {

void BM_MateTable(benchmark::State& state) {
    const i32 budget = static_cast<i32>(state.range(0));
    const std::vector<mate_problems::Problem>& problems = mate_problems::Problems();
    std::vector<CShogiPosition> positions;
    for (const mate_problems::Problem& p : problems) positions.push_back(mate_problems::MakePosition(p));
    CShogiMateHashTable table;
    CShogiMateSolver solver;
    if (!table.Alloc(10, 5) || !solver.Alloc(&table, nullptr, CShogiMateSolver::kDefaultDepth, budget)) {
        state.SkipWithError("no storage");
        return;
    }
    int solved = 0;
    double nodes = 0;
    for (auto _ : state) {
        solved = 0;
        for (size_t i = 0; i < problems.size(); ++i) {
            table.Clear();
            solver.Solve(positions[i], problems[i].attacker, true, nullptr);
            ShogiInternalMove move;
            const int status = solver.GetBestMove(move, 1);
            const int right = problems[i].expect == mate_problems::kMate ? kMateProven : kMateRefuted;
            if (status == right) ++solved;
            nodes += solver.NodeCount();
        }
    }
    const double count = static_cast<double>(problems.size());
    state.counters["solved"] = solved / count;
    state.counters["nodes_per_second"] = benchmark::Counter(nodes, benchmark::Counter::kIsRate);
    state.SetLabel(std::to_string(solved) + " of " + std::to_string(problems.size()) + " solved");
}
BENCHMARK(BM_MateTable)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
