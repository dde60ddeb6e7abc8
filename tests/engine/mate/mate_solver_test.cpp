#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cctype>
#include <string>
#include <vector>

#include "mate_problems.h"
#include "mate_reference.h"
#include "mate/mate_solver.h"
#include "sfen.h"

namespace {

using mate_problems::MakePosition;
using mate_problems::MirroredMove;
using mate_problems::MoveText;
using mate_problems::ParseMove;
using mate_problems::Problem;
using mate_reference::SameMove;

// Enough for every problem of the table.
constexpr i32 kTableBudget = 200000;
// The reference search confirms a move the solver chose instead of the
// known one only up to this many plies; beyond, its cost explodes.
constexpr int kReferenceLimit = 15;

// A solver with its own table, as a search worker holds them.
struct Solver {
    CShogiMateHashTable table;
    CShogiMateSolver solver;
    explicit Solver(i32 budget, int depth = CShogiMateSolver::kDefaultDepth,
                    CShogiTurnCallback* callback = nullptr) {
        EXPECT_TRUE(table.Alloc(10, 5));
        EXPECT_TRUE(solver.Alloc(&table, callback, depth, budget));
    }
    int Solve(const CShogiPosition& position, int side, ShogiInternalMove& move,
              const CShogiRepetitionTable* repetitions = nullptr) {
        table.Clear();
        EXPECT_TRUE(solver.Solve(position, side, true, repetitions));
        return solver.GetBestMove(move, 1);
    }
};

// Whether the move mates within the length the solver claims for it, by the
// reference search.
testing::AssertionResult ConfirmedMate(const CShogiPosition& position, int attacker,
                                       const ShogiInternalMove& move, i32 length) {
    if (length < 1 || length > kReferenceLimit) {
        return testing::AssertionFailure() << "length " << length << " not confirmable";
    }
    CShogiPosition copy = position;
    mate_reference::AndOrSearch reference(attacker);
    if (reference.CheckMates(copy, move, length)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << MoveText(move) << " does not mate in " << length;
}

std::vector<ShogiInternalMove> ParseMoves(const char* text) {
    std::vector<ShogiInternalMove> moves;
    std::string all(text), word;
    for (size_t i = 0; i <= all.size(); ++i) {
        if (i == all.size() || all[i] == ' ') {
            if (!word.empty()) moves.push_back(ParseMove(word));
            word.clear();
        } else {
            word += all[i];
        }
    }
    return moves;
}

std::string MovesText(const std::vector<ShogiInternalMove>& moves) {
    std::string text;
    for (const ShogiInternalMove& m : moves) text += (text.empty() ? "" : " ") + MoveText(m);
    return text;
}

bool Contains(const std::vector<ShogiInternalMove>& moves, const ShogiInternalMove& m) {
    return std::any_of(moves.begin(), moves.end(),
                       [&](const ShogiInternalMove& x) { return SameMove(x, m); });
}

bool SameSet(std::vector<ShogiInternalMove> a, std::vector<ShogiInternalMove> b) {
    if (a.size() != b.size()) return false;
    for (const ShogiInternalMove& m : a) {
        if (!Contains(b, m)) return false;
    }
    return true;
}

// --- the problem table

class MateProblem : public testing::TestWithParam<Problem> {};

// The table itself, held against the reference search: the mate is as long
// as written and no shorter, and the first moves listed are exactly those
// that mate in that many plies; a problem without a mate has none within
// its length.
TEST_P(MateProblem, TableAgreesWithReferenceSearch) {
    const Problem& problem = GetParam();
    CShogiPosition position = MakePosition(problem);
    mate_reference::AndOrSearch reference(problem.attacker);
    if (problem.expect == mate_problems::kNoMate) {
        EXPECT_FALSE(reference.AttackerMates(position, problem.length));
        return;
    }
    if (problem.length > 1) {
        EXPECT_FALSE(reference.AttackerMates(position, problem.length - 2));
    }
    const std::vector<ShogiInternalMove> mating =
        reference.MatingChecks(position, problem.length);
    const std::vector<ShogiInternalMove> listed = ParseMoves(problem.first);
    EXPECT_TRUE(SameSet(mating, listed))
        << "mating in " << problem.length << ": " << MovesText(mating) << "; table: "
        << problem.first;
}

// Checks the solver's answer for a problem: attacker is the side to move in
// the position solved, flip turns the table's moves into that position's
// squares (for the problem turned round).
void ExpectSolved(const Problem& problem, const CShogiPosition& position, int attacker,
                  bool flip) {
    Solver s(kTableBudget);
    ShogiInternalMove move{};
    const int status = s.Solve(position, attacker, move);
    if (problem.expect == mate_problems::kNoMate) {
        EXPECT_EQ(kMateRefuted, status) << MoveText(move) << ", nodes " << s.solver.NodeCount();
        return;
    }
    ASSERT_EQ(kMateProven, status) << "nodes " << s.solver.NodeCount();
    const i32 length = s.solver.MateLength();
    EXPECT_GE(length, problem.length);
    EXPECT_EQ(1, length % 2);
    std::vector<ShogiInternalMove> known = ParseMoves(problem.first);
    if (flip) {
        for (ShogiInternalMove& m : known) m = MirroredMove(m);
    }
    if (Contains(known, move) && length == problem.length) return;
    // Another first move, or a longer proof: the reference must confirm
    // that this move mates within the length claimed.
    EXPECT_TRUE(ConfirmedMate(position, attacker, move, length));
}

TEST_P(MateProblem, SolverFindsTheMate) {
    const Problem& problem = GetParam();
    ExpectSolved(problem, MakePosition(problem), problem.attacker, false);
}

// The same problem turned round, gote attacking: the hands in the table are
// always sente's, which must not change the answer.
TEST_P(MateProblem, MirrorGivesTheSameAnswer) {
    const Problem& problem = GetParam();
    const CShogiPosition position = MakePosition(problem);
    const CShogiPosition mirror = mate_problems::Mirrored(position);
    ExpectSolved(problem, mirror, problem.attacker ^ 1, true);

    Solver a(kTableBudget), b(kTableBudget);
    ShogiInternalMove ma{}, mb{};
    const int sa = a.Solve(position, problem.attacker, ma);
    const int sb = b.Solve(mirror, problem.attacker ^ 1, mb);
    EXPECT_EQ(sa, sb);
    EXPECT_EQ(a.solver.MateLength(), b.solver.MateLength());
    if (sa == kMateProven && sb == kMateProven) {
        EXPECT_TRUE(SameMove(MirroredMove(ma), mb)) << MoveText(ma) << " / " << MoveText(mb);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, MateProblem, testing::ValuesIn(mate_problems::Problems()),
                         [](const testing::TestParamInfo<Problem>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c) {
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             }
                             return name;
                         });

// --- edge cases

const Problem& FindProblem(const char* name) {
    for (const Problem& p : mate_problems::Problems()) {
        if (std::strcmp(p.name, name) == 0) return p;
    }
    throw std::invalid_argument(std::string("no problem ") + name);
}

TEST(MateSolver, WithoutStorageSolvesNothing) {
    CShogiMateSolver solver;
    const CShogiPosition position = MakePosition(FindProblem("head gold"));
    EXPECT_FALSE(solver.Solve(position, kSente, true, nullptr));
    ShogiInternalMove move = {1, 2, 0, 0};
    EXPECT_EQ(kMateUndecided, solver.GetBestMove(move, 1));
    EXPECT_EQ(1, move.from);
    EXPECT_FALSE(solver.Alloc(nullptr, nullptr, -1, 1000));
    EXPECT_EQ(0, solver.Capacity());
    ASSERT_TRUE(solver.Alloc(nullptr, nullptr, 25, 1000));
    EXPECT_EQ(25 * 96 + 532, solver.Capacity());
}

// The memory of expansions is made by the first solve that can expand a
// node: a solver with budget 0 stops at its root and never takes it.
TEST(MateSolver, KeepsExpansionsOnlyOnceASolveCanExpand) {
    const CShogiPosition position = MakePosition(FindProblem("mate in 3 knight drop"));
    for (i32 budget : {0, 1000}) {
        Solver s(budget);
        EXPECT_FALSE(s.solver.KeepsExpansions()) << budget;
        ShogiInternalMove move{};
        EXPECT_EQ(budget > 0 ? kMateProven : kMateUndecided, s.Solve(position, kSente, move))
            << budget;
        EXPECT_EQ(budget > 0, s.solver.KeepsExpansions()) << budget;
    }
}

TEST(MateSolver, NoCheckAtAllIsRefutedWithResignation) {
    // Sente has only a pawn far from the king: there is no check.
    const Problem quiet = {"quiet",
                           {". . . . k . . . .", ". . . . . . . . .", ". . . . . . . . .",
                            ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .",
                            ". . . . P . . . .", ". . . . . . . . .", ". . . . . . . . ."},
                           "", "rest", kSente, mate_problems::kNoMate, 1, ""};
    Solver s(1000);
    ShogiInternalMove move{};
    EXPECT_EQ(kMateRefuted, s.Solve(MakePosition(quiet), kSente, move));
    EXPECT_EQ(kFromResign, move.from);
    EXPECT_EQ(0, s.solver.MateLength());
}

TEST(MateSolver, DefenderWithoutKingCannotBeMated) {
    const Problem noKing = {"no king",
                            {". . . . . . . . .", ". . . . . . . . .", ". . . . P . . . .",
                             ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .",
                             ". . . . . . . . .", ". . . . . . . . .", ". . . . K . . . ."},
                            "G R", "rest", kSente, mate_problems::kNoMate, 1, ""};
    const CShogiPosition position = MakePosition(noKing);
    Solver s(1000);
    ShogiInternalMove move{};
    EXPECT_EQ(kMateRefuted, s.Solve(position, kSente, move));
    // Gote to move without a king: its replies can never be checked.
    ASSERT_TRUE(s.solver.Solve(position, kGote, false, nullptr));
    EXPECT_EQ(kMateRefuted, s.solver.GetBestMove(move, 0));
    EXPECT_LT(move.from, kFromFirstSpecial);
}

// The pawn drop in front of the king would mate, and nothing else does: the
// solver must not offer the drop.
TEST(MateSolver, NeverAnswersWithAPawnDropMate) {
    const Problem& problem = FindProblem("pawn drop only");
    Solver s(kTableBudget);
    ShogiInternalMove move{};
    const int status = s.Solve(MakePosition(problem), kSente, move);
    EXPECT_EQ(kMateRefuted, status) << MoveText(move);
}

// After the mating drop gote is to move and has no reply: a solve with the
// defender to move reports it mated.
TEST(MateSolver, DefenderToMoveReadsTheReplies) {
    const Problem& problem = FindProblem("head gold");
    CShogiPosition position = MakePosition(problem);
    ShogiUndoInfo undo;
    position.DoMove(kSente, ParseMove("G*52"), undo);
    Solver s(1000);
    ASSERT_TRUE(s.solver.Solve(position, kGote, false, nullptr));
    ShogiInternalMove move = {7, 7, 0, 0};
    // Gote has no reply: mated, reported as resignation.
    EXPECT_EQ(kMateProven, s.solver.GetBestMove(move, 0));
    EXPECT_EQ(kFromResign, move.from);
    // The flag must match the solve.
    EXPECT_EQ(kMateUndecided, s.solver.GetBestMove(move, 1));
}

// With replies that all lose, the one that lasts longest is reported.
TEST(MateSolver, DefenderToMoveFindsTheLongestResistance) {
    const Problem& problem = FindProblem("mate in 3 knight drop");
    CShogiPosition position = MakePosition(problem);
    ShogiUndoInfo undo;
    position.DoMove(kSente, ParseMoves(problem.first)[0], undo);
    Solver s(kTableBudget);
    ASSERT_TRUE(s.solver.Solve(position, kGote, false, nullptr));
    ShogiInternalMove move{};
    ASSERT_EQ(kMateProven, s.solver.GetBestMove(move, 0));
    EXPECT_EQ(problem.length - 1, s.solver.MateLength());
    // After the reply reported the attacker still mates, in one.
    position.DoMove(kGote, move, undo);
    mate_reference::AndOrSearch reference(kSente);
    EXPECT_TRUE(reference.AttackerMates(position, problem.length - 2));
}

// A check that brings back a position of the game with the defender to move
// is dropped before the search.
TEST(MateSolver, SkipsChecksThatRepeatTheGame) {
    const Problem& problem = FindProblem("head gold");
    const CShogiPosition position = MakePosition(problem);
    CShogiPosition after = position;
    ShogiUndoInfo undo;
    after.DoMove(kSente, ParseMove("G*52"), undo);
    CShogiRepetitionTable repetitions;
    ASSERT_TRUE(repetitions.Add(after, kGote, after.hash));
    Solver s(1000);
    ShogiInternalMove move{};
    EXPECT_EQ(kMateProven, s.Solve(position, kSente, move, nullptr));
    const int status = s.Solve(position, kSente, move, &repetitions);
    EXPECT_FALSE(status == kMateProven && SameMove(move, ParseMove("G*52")));
    // The same board with sente to move is no repetition of the check.
    CShogiRepetitionTable other;
    ASSERT_TRUE(other.Add(after, kSente, after.hash));
    EXPECT_EQ(kMateProven, s.Solve(position, kSente, move, &other));
    EXPECT_TRUE(SameMove(move, ParseMove("G*52")));
}

// --- limits

// Too few nodes for the mate: at most the budget is spent, and the answer
// is undecided, never a refutation; a mate reported must be real.
TEST(MateSolver, BudgetTooSmallLeavesItUndecided) {
    for (const Problem& problem : mate_problems::Problems()) {
        if (problem.expect != mate_problems::kMate || problem.length < 5) continue;
        const CShogiPosition position = MakePosition(problem);
        for (i32 budget : {0, 1, 2, 10, 100}) {
            Solver s(budget);
            ShogiInternalMove move{};
            const int status = s.Solve(position, problem.attacker, move);
            EXPECT_LE(s.solver.NodeCount(), budget > 0 ? budget : 1) << problem.name;
            EXPECT_NE(kMateRefuted, status) << problem.name << " budget " << budget;
            if (status != kMateProven) {
                EXPECT_EQ(kMateUndecided, status);
                EXPECT_TRUE(s.solver.WasCutOff()) << problem.name << " budget " << budget;
                continue;
            }
            // Three nodes are the least any mate in more than one needs.
            EXPECT_GT(budget, 2) << problem.name;
            EXPECT_TRUE(ConfirmedMate(position, problem.attacker, move, s.solver.MateLength()))
                << problem.name << " budget " << budget;
        }
    }
}

// Every budget cuts the search at a different node; whatever is reported
// as proven must mate.
TEST(MateSolver, CutOffAnywhereReportsOnlyRealMates) {
    const Problem& problem = FindProblem("mate in 7 rook drop");
    const CShogiPosition position = MakePosition(problem);
    for (i32 budget = 1; budget < 400; budget += 7) {
        Solver s(budget);
        ShogiInternalMove move{};
        const int status = s.Solve(position, problem.attacker, move);
        EXPECT_NE(kMateRefuted, status) << "budget " << budget;
        if (status != kMateProven) continue;
        EXPECT_TRUE(ConfirmedMate(position, problem.attacker, move, s.solver.MateLength()))
            << "budget " << budget;
    }
}

// With only one check at the root, a cut-off leaves that child holding its
// thresholds; they must not be read as a refutation.
TEST(MateSolver, CutOffWithASingleCheckIsNotARefutation) {
    const Problem& problem = FindProblem("mate in 9 knight promotes");
    const CShogiPosition position = MakePosition(problem);
    ShogiMoveEntry checks[kMaxMoves];
    ASSERT_EQ(1, position.GenerateChecks(kSente, checks));
    for (i32 budget : {2, 3, 5, 20}) {
        Solver s(budget);
        ShogiInternalMove move{};
        EXPECT_EQ(kMateUndecided, s.Solve(position, kSente, move)) << "budget " << budget;
    }
}

// A budget far beyond what these need stands in for none: a mate deeper
// than the depth limit must end by itself, the blocked children not chosen
// again and again until the budget runs out. (The table may carry a proof
// found on a shorter path under the limit, so a mate may still be found;
// it must be real.)
TEST(MateSolver, DepthLimitEndsTheSearchWithoutBudget) {
    for (const Problem& problem : mate_problems::Problems()) {
        if (problem.expect != mate_problems::kMate || problem.length < 5) continue;
        const CShogiPosition position = MakePosition(problem);
        for (int depth : {0, 1, 2, 3}) {
            Solver s(1000000, depth);
            ShogiInternalMove move{};
            const int status = s.Solve(position, problem.attacker, move);
            EXPECT_FALSE(s.solver.WasCutOff()) << problem.name << " depth " << depth;
            EXPECT_NE(kMateRefuted, status) << problem.name << " depth " << depth;
            if (depth < 3) {
                EXPECT_EQ(kMateUndecided, status) << problem.name << " depth " << depth;
            }
            if (status == kMateProven) {
                EXPECT_TRUE(ConfirmedMate(position, problem.attacker, move, s.solver.MateLength()))
                    << problem.name << " depth " << depth;
            }
        }
    }
}

// A king on the edge with every other piece in its hand against long-range
// checks: the replies to the checks overflow a node array sized for one ply,
// which must block the root instead of writing past the array.
TEST(MateSolver, FullNodeArrayBlocksInsteadOfOverflowing) {
    const Problem open = {"open king",
                          {". . . . k . . . .", ". . . . . . . . .", ". . . . . . . . .",
                           ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .",
                           ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . ."},
                          "R B L4", "rest", kSente, mate_problems::kNoMate, 1, ""};
    CShogiPosition position = MakePosition(open);
    std::vector<ShogiMoveEntry> checks(kMaxMoves), replies(kMaxMoves);
    const int n = position.GenerateChecks(kSente, checks.data());
    int nodes = 1 + n;
    for (int i = 0; i < n; ++i) {
        ShogiUndoInfo undo;
        position.DoMove(kSente, checks[i].move, undo);
        nodes += position.GenerateLegalMoves(kGote, replies.data());
        position.UndoMove(kSente, undo);
    }
    Solver s(INT_MAX, 1);
    ASSERT_GT(nodes, s.solver.Capacity());
    ShogiInternalMove move{};
    EXPECT_EQ(kMateUndecided, s.Solve(position, kSente, move));
    EXPECT_FALSE(s.solver.WasCutOff());
    // Blocked at once: no reply got searched.
    EXPECT_EQ(1, s.solver.NodeCount());
}

// The position after side's move.
CShogiPosition After(const CShogiPosition& position, int side, const ShogiInternalMove& move) {
    CShogiPosition next = position;
    ShogiUndoInfo undo;
    next.DoMove(side, move, undo);
    return next;
}

// The nodes an expansion of the defender's node takes: the attacker's
// checks after each of its replies.
int DefendExpansionNodes(const CShogiPosition& position, int attacker) {
    std::vector<ShogiMoveEntry> replies(kMaxMoves), checks(kMaxMoves);
    const int n = position.GenerateLegalMoves(attacker ^ 1, replies.data());
    int nodes = 0;
    for (int i = 0; i < n; ++i) {
        const CShogiPosition next = After(position, attacker ^ 1, replies[i].move);
        nodes += next.GenerateChecks(attacker, checks.data());
    }
    return nodes;
}

// The table's numbers may come from a search that had more room: a node
// whose expansion no longer fits is blocked even where the table holds an
// answer that would settle it. Every check that cannot be expanded after the
// root's expansion gets a false proof in the table; none may come out
// proven, and without room for a real mate the solve stays undecided.
TEST(MateSolver, FullNodeArrayBlocksWhateverTheTableHolds) {
    CShogiPosition position;
    int attacker;
    ASSERT_TRUE(ParseSfen("9/4k4/2S6/4P1n2/6P2/9/9/6K2/9 w 2S2N2L5P2r2b4gsn2l11p", position,
                          attacker));
    Solver s(INT_MAX, 2);
    std::vector<ShogiMoveEntry> checks(kMaxMoves), replies(kMaxMoves);
    const int n = position.GenerateChecks(attacker, checks.data());
    std::vector<CShogiPosition> after;
    int used = 1 + n;
    for (int i = 0; i < n; ++i) {
        after.push_back(After(position, attacker, checks[i].move));
        used += after.back().GenerateLegalMoves(attacker ^ 1, replies.data());
    }
    ASSERT_LE(used, s.solver.Capacity());
    s.table.Clear();
    int planted = 0;
    for (const CShogiPosition& p : after) {
        if (DefendExpansionNodes(p, attacker) <= s.solver.Capacity() - used) continue;
        s.table.Store(p.hash, p.hands[kSente], kMateDefenderToMove, 0, kMateInfinity, 1);
        ++planted;
    }
    ASSERT_GT(planted, 0);
    ASSERT_TRUE(s.solver.Solve(position, attacker, true, nullptr));
    ShogiInternalMove move{};
    EXPECT_EQ(kMateUndecided, s.solver.GetBestMove(move, 1)) << MoveText(move);
    EXPECT_FALSE(s.solver.WasCutOff());
}

// The root's moves must fit the array; a solve that cannot hold them fails.
TEST(MateSolver, RootMovesThatDoNotFitFailTheSolve) {
    // Gote to move with the whole rest of the set in hand has far more
    // replies than a root can hold.
    const Problem wide = {"wide",
                          {". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .",
                           ". . . . . . . . .", ". . . . k . . . .", ". . . . . . . . .",
                           ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . ."},
                          "", "rest", kSente, mate_problems::kNoMate, 1, ""};
    const CShogiPosition position = MakePosition(wide);
    ShogiMoveEntry moves[kMaxMoves];
    // The root itself takes one node.
    ASSERT_GE(position.GenerateLegalMoves(kGote, moves), CShogiMateSolver::kRootNodes);
    CShogiMateSolver solver;
    ASSERT_TRUE(solver.Alloc(nullptr, nullptr, 0, 1000));
    EXPECT_FALSE(solver.Solve(position, kGote, false, nullptr));
    ShogiInternalMove move{};
    EXPECT_EQ(kMateUndecided, solver.GetBestMove(move, 0));
}

class AbortAfter : public CShogiTurnCallback {
public:
    explicit AbortAfter(int calls) : left_(calls) {}
    bool IsAborted() override { return ++asked_ > left_; }
    void Reserved(u32) override {}
    void OnPrincipalVariation(i32, const ShogiInternalMove*, i32, i32) override {}
    int asked_ = 0;

private:
    int left_;
};

// The owner is asked every 10000 nodes; its yes ends the solve there.
TEST(MateSolver, AbortRequestEndsTheSolve) {
    const Problem& problem = FindProblem("no mate open");
    AbortAfter abort(2);
    Solver s(1000000, CShogiMateSolver::kDefaultDepth, &abort);
    ShogiInternalMove move{};
    EXPECT_EQ(kMateUndecided, s.Solve(MakePosition(problem), kSente, move));
    EXPECT_TRUE(s.solver.WasCutOff());
    EXPECT_EQ(3, abort.asked_);
    EXPECT_EQ(30000, s.solver.NodeCount());
}

// A solve cut off in the middle leaves the solver ready for the next one.
TEST(MateSolver, SolvesAgainAfterACutOff) {
    const Problem& hard = FindProblem("no mate open");
    const Problem& easy = FindProblem("mate in 3 knight drop");
    Solver s(500);
    ShogiInternalMove move{};
    EXPECT_EQ(kMateUndecided, s.Solve(MakePosition(hard), kSente, move));
    EXPECT_EQ(kMateProven, s.Solve(MakePosition(easy), kSente, move));
    EXPECT_TRUE(Contains(ParseMoves(easy.first), move));
}

}  // namespace
