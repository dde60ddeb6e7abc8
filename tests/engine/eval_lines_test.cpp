// The incremental evaluation along random legal lines: the gains that
// EvaluateMoveDelta returns add up to the change of the full evaluation,
// make and unmake keep every attack word (the wall bytes too, which
// progress and king safety read), and a position evaluates like its
// 180-degree turn.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "board_text.h"
#include "eval_support.h"
#include "position_check.h"

namespace {

using eval_support::Params;
using eval_support::Root;
using eval_support::Handicap;
using position_check::SamePositionState;
using test_board::Position;
using Rows = std::array<const char*, 9>;

// One starting position for the random lines: `side` is the side that moves first from it, and
// `name` only labels failures.
struct Start {
    std::string name;
    CShogiPosition position;
    int side;
};

using test_board::kMiddleGame;

// Both kings in corners, golds and silvers around them.
const Rows kCornerKings = {{
    "k n s g . . . n l",
    "l s g . . . . r .",
    "p p p p . p p p p",
    ". . . . p . . . .",
    ". . . . . . . . .",
    ". . P . . . . . .",
    "P P . P P P P P P",
    ". R . . . . G S L",
    "L N S G . . . N K",
}};

// A record without sente's king.
const Rows kNoSenteKing = {{
    "l n s g k g s n l",
    ". r . . . . . b .",
    "p p p p p p p p p",
    ". . . . . . . . .",
    ". . . . . . . . .",
    ". . . . . . . . .",
    "P P P P P P P P P",
    ". B . . . . . R .",
    "L N S G . G S N L",
}};

// Builds the list both tests walk: the even start with sente to move, the handicaps with gote to
// move, then three set-up boards, each once per side to move.
std::vector<Start> Starts() {
    std::vector<Start> starts;
    starts.push_back({"even", Handicap(Hv_handicap_even), kSente});
    for (int h = Hv_handicap_lance; h <= Hv_handicap_bare_king; ++h) {
        starts.push_back({"handicap " + std::to_string(h), Handicap(h), kGote});
    }
    test_board::Hands hands;
    hands.sente[kPawn] = 2;
    hands.sente[kBishop] = 1;
    hands.gote[kSilver] = 1;
    hands.gote[kKnight] = 1;
    for (int side = 0; side < 2; ++side) {
        starts.push_back({"middle game", Position(kMiddleGame, hands), side});
        // The corner kings board shows no bishop, so each side gets one in hand; this also puts
        // drops among the moves of these lines.
        test_board::Hands bishops;
        bishops.sente[kBishop] = bishops.gote[kBishop] = 1;
        starts.push_back({"corner kings", Position(kCornerKings, bishops), side});
        starts.push_back({"no sente king", Position(kNoSenteKing), side});
    }
    return starts;
}

// The whole attack tables, wall bytes included, and the rest of the
// derived data equal a rebuild of the board.
testing::AssertionResult ExactlyRebuilt(const CShogiPosition& p) {
    // Rebuilding a copy leaves `p` untouched, so the caller can go on playing from the
    // incrementally updated position.
    CShogiPosition rebuilt = p;
    rebuilt.Rebuild();
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < kBoardSize; ++i) {
            // Compares the whole word, so a difference in any bit fails, and the first differing
            // square is reported.
            if (p.attacks[side][i] != rebuilt.attacks[side][i]) {
                return testing::AssertionFailure()
                       << "attack word of side " << side << " at board index " << i << ": "
                       << position_check::Hex(p.attacks[side][i]) << ", rebuilt "
                       << position_check::Hex(rebuilt.attacks[side][i]);
            }
        }
    }
    return SamePositionState(rebuilt, p);
}

// kReal lets the root derive progress and castles from the position; the other two force them, so
// both phases are tried on every start whatever its board looks like.
enum class Phase { kReal, kOpening, kMiddleGame };

// The forced progress values meet at the step from 99 to 100: the opening gets 0 and 99, the
// middle game 100 to 256 for one side and 0 for the other. Castle classes are drawn at random, so
// the tables used need not fit the board.
void PrepareRoot(Root& root, const CShogiPosition& p, bool extended, Phase phase,
                 std::mt19937& rng) {
    const CShogiEvalParams& params = Params(extended);
    std::uniform_int_distribution<int> cls(0, kCastleClasses - 1), progress(100, 256);
    switch (phase) {
    case Phase::kReal: root.Prepare(p, params, extended); break;
    case Phase::kOpening: root.Force(p, params, 0, 99, cls(rng), cls(rng)); break;
    case Phase::kMiddleGame: root.Force(p, params, progress(rng), 0, cls(rng), cls(rng)); break;
    }
}

// Plays random legal lines; every move's gain, with the development term
// of a quiet opening move added back, is the mover's change of the full
// evaluation, and the gains add up over the line.
TEST(EvaluateMoveDelta, GainsAddUpToTheChangeOfTheFullEvaluation) {
    // The fixed seed makes a failure repeatable. Root preparation and move choice share this
    // generator, so one extra draw anywhere changes all the lines after it.
    std::mt19937 rng(20240611);
    const std::vector<Start> starts = Starts();
    ShogiMoveEntry list[kMaxMoves];
    int moves = 0;
    for (const Start& start : starts) {
        for (bool extended : {false, true}) {
            for (Phase phase : {Phase::kReal, Phase::kOpening, Phase::kMiddleGame}) {
                const CShogiEvalParams& params = Params(extended);
                Root root;
                PrepareRoot(root, start.position, extended, phase, rng);
                // Taken once per root: progress, castle classes and tables stay those of the root
                // while the line is played, so the phase cannot change between two evaluations.
                const bool opening = !IsMiddleGame(root.threat);
                for (int line = 0; line < 4; ++line) {
                    CShogiPosition p = start.position;
                    std::vector<ShogiUndoInfo> undos;
                    int side = start.side;
                    // The total is kept from sente's view, whoever moves first.
                    const i32 first = root.Evaluate(p, params, kSente);
                    i32 sum = 0;
                    for (int ply = 0; ply < 48; ++ply) {
                        const int n = p.GenerateLegalMoves(side, list);
                        if (n == 0) break;
                        const ShogiInternalMove move = list[rng() % n].move;
                        i32 development = 0;
                        // Only a board move to an empty square in the opening has this term. The
                        // drop test comes first because a drop has no origin square to read, and
                        // the whole step precedes EvaluateMoveDelta, after which the piece has
                        // left its origin.
                        if (opening && move.from < kFromDrop && p.At(move.To()) == kEmpty) {
                            development = DevelopmentPenalty(
                                params, side, PieceKind(p.At(move.From())), move.From(), move.To());
                        }
                        // Both evaluations around the move use the mover's view; `side` is
                        // switched only after the checks.
                        const i32 before = root.Evaluate(p, params, side);
                        ShogiUndoInfo undo;
                        // Besides returning the gain, this plays the move on `p` and fills `undo`,
                        // so it must stand between the two evaluations.
                        const i32 gain =
                            EvaluateMoveDelta(p, params, root.kr, side, root.threat, move, undo);
                        const i32 after = root.Evaluate(p, params, side);
                        // For example, if the mover's evaluation rises from 100 to 130 and the
                        // development term is 5, the gain has to be 25.
                        ASSERT_EQ(after - before, gain + development)
                            << start.name << ", extended " << extended << ", ply " << ply
                            << ": move " << int(move.from) << "-" << int(move.to) << "+"
                            << int(move.promote);
                        ASSERT_TRUE(ExactlyRebuilt(p)) << start.name << ", ply " << ply;
                        // A gain for gote is a loss for sente: 30 for gote's move adds -30.
                        sum += side == kSente ? gain + development : -(gain + development);
                        undos.push_back(undo);
                        side ^= 1;
                        ++moves;
                    }
                    // This also needs the evaluation to be antisymmetric, sente's value being the
                    // negative of gote's; the check on each single move uses one view and would
                    // not notice.
                    ASSERT_EQ(root.Evaluate(p, params, kSente) - first, sum) << start.name;
                    // Moves are taken back last first. `side` names the player due to move next,
                    // so it is switched before each undo to name the one who made the move.
                    while (!undos.empty()) {
                        side ^= 1;
                        p.UndoMove(side, undos.back());
                        undos.pop_back();
                        ASSERT_TRUE(ExactlyRebuilt(p)) << start.name << " after unmaking";
                    }
                    ASSERT_TRUE(SamePositionState(start.position, p)) << start.name;
                }
            }
        }
    }
    // Guards against lines that end too early to prove much. A start gives at most 2 * 3 * 4 * 48
    // = 1152 moves.
    EXPECT_GT(moves, 3000);
}

// Flip writes the turned board into `t`; the rebuild then derives its attack data afresh instead
// of relying on turned tables.
CShogiPosition Turned(const CShogiPosition& p) {
    CShogiPosition t = p;
    p.Flip(t);
    t.Rebuild();
    return t;
}

// The evaluation of a position for the side to move equals that of its
// 180-degree turn for the other side, with everything the search derives
// from the root (progress, castles, tables) derived afresh from each.
TEST(Evaluate, PositionAndItsTurnAreWorthTheSameToTheSideToMove) {
    std::mt19937 rng(77);
    ShogiMoveEntry list[kMaxMoves];
    int checked = 0;
    for (const Start& start : Starts()) {
        for (int line = 0; line < 6; ++line) {
            CShogiPosition p = start.position;
            int side = start.side;
            // Between 0 and 79 plies, so the start itself can be checked too. This is an upper
            // limit, as a line stops where no legal move is left.
            const int length = static_cast<int>(rng() % 80);
            for (int ply = 0; ply < length; ++ply) {
                const int n = p.GenerateLegalMoves(side, list);
                if (n == 0) break;
                ShogiUndoInfo undo;
                p.DoMove(side, list[rng() % n].move, undo);
                side ^= 1;
            }
            const CShogiPosition t = Turned(p);
            for (bool extended : {false, true}) {
                const CShogiEvalParams& params = Params(extended);
                Root a, b;
                a.Prepare(p, params, extended);
                b.Prepare(t, params, extended);
                // Sides trade places in the turn, so index 0 of one root is compared with index 1
                // of the other.
                ASSERT_EQ(a.threat[0], b.threat[1]) << start.name;
                ASSERT_EQ(a.threat[1], b.threat[0]) << start.name;
                ASSERT_EQ(a.castleClass[0], b.castleClass[1]) << start.name;
                ASSERT_EQ(a.castleClass[1], b.castleClass[0]) << start.name;
                ASSERT_EQ(a.Evaluate(p, params, side), b.Evaluate(t, params, side ^ 1))
                    << start.name << " after " << length << " plies";
                ASSERT_EQ(EvaluateKingSafety(p, params, side, a.threat),
                          EvaluateKingSafety(t, params, side ^ 1, b.threat))
                    << start.name << " after " << length << " plies";
                // The middle game's pair and corner terms, whatever the phase.
                a.Force(p, params, 150, 120);
                // The two values are swapped along with the sides. They differ on purpose: with
                // equal ones, a mix-up of the sides' progress would go unseen.
                b.Force(t, params, 120, 150);
                ASSERT_EQ(a.Evaluate(p, params, side), b.Evaluate(t, params, side ^ 1))
                    << start.name;
                ++checked;
            }
        }
    }
    // Each start adds 6 lines times 2 parameter sets, 12 checks, so passing 200 takes at least 17
    // starts (204).
    EXPECT_GT(checked, 200);
}

}  // namespace
