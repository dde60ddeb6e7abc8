// The alpha-beta search below the root: fail-soft negamax with the
// transposition table, a null move, internal iterative deepening and a
// principal-variation search in which every move consumes its own depth
// cost.
#include <algorithm>

#include "progress.h"
#include "search.h"

// Values are relative to the position at entry, from the side to move: a move's gain g is added on
// the way back and the child's window is shifted by it. d0 is the depth already used up, and depth
// is the limit.
i32 CShogiSearchWorker::AlphaBeta(int side, i32 d0, i32 depth, i32 alpha, i32 beta,
                                  const ShogiInternalMove* hint, int& pvLength,
                                  i32 recaptureThreshold) {
    ++totalNodes_;
    pvLength = 0;
    const int other = side ^ 1;
    const i32 remaining = depth - d0;

    ShogiInternalMove ttMoves[2];
    int ttCount = 0;
    if (const ShogiHashEntry* entry = table_->Probe(position_, side)) {
        if (entry->depth >= remaining &&
            ((entry->value >= beta && entry->bound != kBoundUpper) ||
             (entry->value <= alpha && entry->bound != kBoundLower))) {
            return entry->value;
        }
        // Even an entry too shallow for a cutoff supplies ordering moves. They are copied out
        // because the null-move search below stores into the same table.
        ttCount = std::min(std::max(entry->moveCount, 0), 2);
        for (int j = 0; j < ttCount; ++j) ttMoves[j] = entry->moves[j];
    }

    // The horizon, and the end of the stacks however cheap the moves on the
    // way here were.
    if (d0 >= depth || ply_ >= abPlyLimit_ || !HasRoomForMoves()) {
        ++nodeCount_;
        return Quiescence(side, 0, alpha, beta, pvLength);
    }

    // Null move: if passing still holds beta with two plies less, so does a
    // real move. The probe is the usual zero window at beta.
    if (!position_.IsInCheck(side) && beta < KingValue() / 2) {
        PushNull();
        int childLength;
        const i32 v = -AlphaBeta(other, d0, depth - kIterationStep, -beta, -beta + 1, nullptr,
                                 childLength, kNoLimit);
        Pop();
        if (v >= beta) {
            pvLength = NullLine(childLength);
            return v;
        }
    }

    // Each node takes 2n stack slots, the list and a scratch buffer for reordering; moveTop_ is
    // raised before any child generates its own moves.
    ShogiScoredMove* list = moves_ + moveTop_;
    const int n = position_.GenerateSearchMoves(side, list);
    // No legal move is a loss, and more remaining depth makes it worse, so a mate nearer the root
    // weighs more.
    if (n == 0) return -(KingValue() + RookValue() * remaining);
    ShogiScoredMove* buffer = list + n;
    moveTop_ += 2 * n;

    for (int i = 0; i < n; ++i) list[i].move.extra = 0;
    const ShogiInternalMove* previous = PreviousMove();
    const int front = ScoreMoves(*ordering_, position_, side, GetProgressClass(position_), list, n,
                                 ttMoves, ttCount, previous, hint);
    SortScoredMoves(list + front, n - front);

    // Without a move known to be good, shallower passes find one first.
    i32 origin = front == 0 && n > 1 ? d0 + kIterationStep * (remaining / kIterationStep) : d0;
    i32 best = kNoValue;
    int lineLength = 0;
    int improved = 0;
    ShogiInternalMove reply{};
    bool haveReply = false;
    // The last pass starts at d0 and has the full depth. With five plies left and a two-ply step,
    // passes start at d0+4, d0+2 and d0. Only the last pass's best is returned.
    for (; origin >= d0; origin -= kIterationStep) {
        TestLimits();
        best = kNoValue;
        lineLength = 0;
        i32 a = alpha;
        ShogiPassOrder order(list, buffer, n);
        for (int i = 0; i < n; ++i) {
            ShogiScoredMove& move = list[i];
            ShogiUndoInfo undo;
            const i32 g = Gain(side, move, undo);
            i32 cost = move.depth;
            // A negative cost extends the line when a move recaptures on the square just moved to.
            if (recaptureThreshold < g && previous && move.move.to == previous->to) cost = -kOnePly;
            int childLength = 0;
            i32 value = RepetitionValue(side);
            if (value == kNoValue) {
                PushMove(move);
                const ShogiInternalMove* h = haveReply ? &reply : nullptr;
                bool refuted = false;
                if (i > 0) {
                    // Zero window just above best: with best 50 and g 20 it is (-31, -30). A reply
                    // value of -30 gives 50 and refutes the move; -40 gives 60 and forces the
                    // second search.
                    const i32 v = AlphaBeta(other, origin + cost, depth, g - best - 1, g - best, h,
                                            childLength, kNoLimit);
                    value = g - v;
                    refuted = value <= best;
                }
                if (!refuted) {
                    // A move that cost more than one ply is searched again at one ply at most, so
                    // a reduced search alone cannot raise best.
                    const i32 v = AlphaBeta(other, origin + std::min(cost, kOnePly), depth, g - beta,
                                            g - a, h, childLength, kNoLimit);
                    value = g - v;
                }
                Pop();
            }
            position_.UndoMove(side, undo);
            move.score = value;
            if (value > best) {
                best = value;
                lineLength = JoinLine(move, childLength);
                RememberReply(move, childLength, reply, haveReply);
                order.Improved(move);
                if (value >= beta) break;
            } else {
                order.Other(move);
            }
            a = std::max(a, value);
        }
        order.Apply();
        improved = order.ImprovedCount();
    }

    // Compared with the original alpha, not the raised a; otherwise an exact value would be stored
    // as an upper bound.
    const int bound = best <= alpha ? kBoundUpper : best >= beta ? kBoundLower : kBoundExact;
    table_->Store(position_, side, list, improved, list + improved, n - improved, best, bound,
                  remaining);
    moveTop_ -= 2 * n;
    pvLength = lineLength;
    return best;
}
