// The mate solver against its recorded answers, and the check generation it
// relies on against the straightforward forms it replaced: every board move
// kept when it checks, in the generator's order, and a pawn drop tested for
// mate by playing it on a copy and asking for evasions. The solver chooses
// the first of equal children, so the order of the checks is part of its
// answer.
#include <gtest/gtest.h>

#include <string>

#include "mate_answers.h"
#include "mate_nets.h"
#include "mate_problems.h"
#include "unchecked_moves.h"
#include "mate/mate_solver.h"
#include "sfen.h"

namespace {

using mate_answers::Answer;

// Checks of side as the plain filter over every board move gives them.
int FilteredChecks(const CShogiPosition& p, int side, ShogiMoveEntry* list) {
    // Without an opposing king on the board nothing can give check. The opponent is side ^ 1, so
    // the two sides must be 0 and 1.
    if (!IsBoardSquare(p.kingSquare[side ^ 1])) return 0;
    // A side in check may only play moves that end it, so the evasions are filtered instead. The
    // list is narrowed in place, and no drops are added afterwards as they are for the quiet case.
    if (p.IsInCheck(side)) return p.FilterCheckingMoves(side, list, p.GenerateEvasions(side, list));
    const int n = p.FilterCheckingMoves(side, list, p.GenerateBoardMoves(side, list));
    // Drops go behind the n board moves that were kept; the test compares order, so the two parts
    // must not be swapped.
    return n + p.GenerateCheckingDrops(side, list + n);
}

// Answers for the drop alone: whether side holds a pawn, or already has one on that file, is not
// looked at here.
bool PlayedPawnDropMates(const CShogiPosition& p, int side) {
    const int king = p.kingSquare[side ^ 1];
    if (!IsBoardSquare(king)) return false;
    // Neighbouring ranks lie 16 apart and sente moves towards lower indices. Against a king on
    // 0x46 sente's pawn lands on 0x56, gote's on 0x36.
    const int sq = side == kSente ? king + 16 : king - 16;
    if (!IsBoardSquare(sq) || p.At(Square{sq}) != kEmpty) return false;
    CShogiPosition scratch = p;
    ShogiUndoInfo undo;
    scratch.DoMove(side, ShogiInternalMove{kFromDrop + kPawn, static_cast<u8>(sq), 0, 0}, undo);
    ShogiMoveEntry evasions[kMaxMoves];
    // No evasion means mate. The scratch copy is thrown away, so the move is never undone.
    return scratch.GenerateEvasions(side ^ 1, evasions) == 0;
}

// Joining the moves into one string lets a single comparison cover number and order, and a failure
// prints both lists.
std::string Text(const ShogiMoveEntry* list, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += " " + mate_problems::MoveText(list[i].move);
    return text;
}

TEST(CheckGeneration, SameChecksInTheSameOrderAsFilteringEveryMove) {
    mate_nets::Generator nets(0x0C4EC45u);
    int checks = 0;
    for (int i = 0; i < 3000; ++i) {
        const mate_nets::Net net = nets.Next();
        // Both sides are tried on each net, whichever of them the net has attacking.
        for (int side : {kSente, kGote}) {
            ShogiMoveEntry expected[kMaxMoves], got[kMaxMoves];
            const int ne = FilteredChecks(net.position, side, expected);
            const int ng = net.position.GenerateChecks(side, got);
            ASSERT_EQ(Text(got, ng), Text(expected, ne)) << "net " << i << " side " << side;
            checks += ng;
        }
    }
    // Two empty lists also compare equal, so the total proves that the nets really gave checks to
    // compare.
    EXPECT_GT(checks, 10000);
}

TEST(CheckGeneration, PawnDropMateAsPlayingTheDropFinds) {
    mate_nets::Generator nets(0x9A3E0u);
    int mates = 0;
    for (int i = 0; i < 20000; ++i) {
        const mate_nets::Net net = nets.Next();
        for (int side : {kSente, kGote}) {
            const bool expected = PlayedPawnDropMates(net.position, side);
            ASSERT_EQ(net.position.IsPawnDropMate(side), expected) << "net " << i << " side " << side;
            // A true result adds 1, so this counts the mates among the 40000 comparisons.
            mates += expected;
        }
    }
    EXPECT_GT(mates, 20) << "too few pawn-drop mates to tell";
}

// One solve as recorded: a table of its own, cleared, the attacker to move.
Answer Solve(const CShogiPosition& position, int attacker, i32 budget) {
    // Entries left by an earlier solve could settle nodes sooner and change the node count.
    CShogiMateHashTable table;
    CShogiMateSolver solver;
    // This gives 1024 entries and a walk of 5. Other sizes can change which entries survive, and
    // so the recorded counts. EXPECT is used because ASSERT cannot leave a function that returns a
    // value.
    EXPECT_TRUE(table.Alloc(10, 5));
    EXPECT_TRUE(solver.Alloc(&table, nullptr, CShogiMateSolver::kDefaultDepth, budget));
    EXPECT_TRUE(solver.Solve(position, attacker, true, nullptr));
    ShogiInternalMove m{};
    // The 1 has to match the true passed to Solve, attacker to move; otherwise the answer is
    // undecided.
    const int status = solver.GetBestMove(m, 1);
    return Answer{status, solver.MateLength(), m.from, m.to, m.promote, solver.NodeCount()};
}

testing::AssertionResult Same(const Answer& got, const Answer& recorded) {
    if (got.status == recorded.status && got.length == recorded.length &&
        got.from == recorded.from && got.to == recorded.to && got.promote == recorded.promote &&
        got.nodes == recorded.nodes) {
        return testing::AssertionSuccess();
    }
    auto text = [](const Answer& a) {
        // to_string prints the squares as decimal numbers, so a promotion from 0x77 to 0x57 reads
        // 119-87+.
        return "status " + std::to_string(a.status) + " length " + std::to_string(a.length) +
               " move " + std::to_string(a.from) + "-" + std::to_string(a.to) +
               (a.promote ? "+" : "") + " nodes " + std::to_string(a.nodes);
    };
    return testing::AssertionFailure() << text(got) << ", recorded " << text(recorded);
}

TEST(MateAnswers, ProblemTableAsRecorded) {
    const auto& problems = mate_problems::Problems();
    // Answers are matched to problems by index, so the count is settled before the loop reads the
    // array. Reordering the problems would break the match as well.
    ASSERT_EQ(static_cast<int>(problems.size()), mate_answers::kProblemAnswerCount);
    for (size_t i = 0; i < problems.size(); ++i) {
        EXPECT_TRUE(Same(Solve(mate_problems::MakePosition(problems[i]), problems[i].attacker,
                               mate_answers::kProblemBudget),
                         mate_answers::kProblemAnswers[i]))
            << problems[i].name;
    }
}

TEST(MateAnswers, RandomNetsAsRecorded) {
    ASSERT_EQ(mate_answers::kNetAnswerCount, mate_answers::kNetCount);
    mate_nets::Generator nets(mate_answers::kNetSeed);
    for (int i = 0; i < mate_answers::kNetCount; ++i) {
        // Net i is whatever the i-th call gives from this seed, so no round may skip its call.
        const mate_nets::Net net = nets.Next();
        EXPECT_TRUE(Same(Solve(net.position, net.attacker, mate_answers::kNetBudget),
                         mate_answers::kNetAnswers[i]))
            << "net " << i;
    }
}

TEST(MateAnswers, SolvesThatFillTheNodeArrayAsRecorded) {
    for (int i = 0; i < mate_answers::kFullArrayAnswerCount; ++i) {
        const mate_answers::Recorded& r = mate_answers::kFullArrayAnswers[i];
        CShogiPosition position;
        int side;
        // A failed parse must stop the test here, since side has no value of its own to solve
        // with.
        ASSERT_TRUE(ParseSfen(r.sfen, position, side)) << r.sfen;
        EXPECT_TRUE(Same(Solve(position, side, r.budget), r.answer)) << r.sfen;
    }
}

}  // namespace
