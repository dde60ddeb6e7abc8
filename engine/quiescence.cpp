// The quiescence search: a pass that lets the opponent show its best
// capture, then the captures on the best target square, and the exchange on
// each captured square played out statically. It never generates all
// captures; one target square per node is enough to keep the horizon calm.
#include <algorithm>

#include "search.h"

i32 CShogiSearchWorker::Quiescence(int side, i32 q, i32 alpha, i32 beta, int& pvLength) {
    ++totalNodes_;
    pvLength = 0;
    const int other = side ^ 1;
    const ShogiCapturePricing pricing = Pricing();

    // The end of the stacks: the position's own value has to do.
    if (ply_ >= stride_ - 2 || !HasRoomForMoves()) {
        pvLength = NullLine(0);
        return EvaluateKingSafety(position_, *params_, side, threat_);
    }

    ShogiScoredMove* list = moves_ + moveTop_;
    int n;
    i32 best;
    if (position_.IsInCheck(side)) {
        n = GenerateCheckerCaptures(position_, pricing, side, list[0])
                ? 1
                : position_.GenerateQuiescenceMoves(side, list);
        if (n == 0) return -KingValue();
        best = kNoValue;
    } else {
        if (q + kOnePly < qbound_ && !PreviousWasNull()) {
            // Standing pat would ignore what the opponent threatens: pass
            // and let it capture first.
            PushNull();
            int childLength;
            best = -Quiescence(other, q + kOnePly, -beta, -alpha, childLength);
            Pop();
            pvLength = NullLine(childLength);
        } else {
            best = EvaluateKingSafety(position_, *params_, side, threat_);
            pvLength = NullLine(0);
        }
        if (best >= beta) return best;
        alpha = std::max(alpha, best);
        // After a null move there is no square the opponent just moved to.
        const ShogiInternalMove* previous = PreviousMove();
        n = GenerateGoodCaptures(position_, pricing, side, list, previous ? previous->to : -1);
        if (n == 0) return best;
    }
    moveTop_ += n;

    for (int i = 0; i < n; ++i) {
        ShogiScoredMove& move = list[i];
        ShogiUndoInfo undo;
        const i32 g = EvaluateMoveDelta(position_, *params_, kr_, side, threat_, move.move, undo);
        int childLength;
        i32 value;
        PushMove(move);
        if (q + 2 * kOnePly >= qbound_) {
            value = g + EvaluateKingSafety(position_, *params_, side, threat_) -
                    SearchRecaptures(other, move.move.To(), childLength);
        } else {
            value = g - Quiescence(other, q + kOnePly, g - beta, g - alpha, childLength);
        }
        Pop();
        position_.UndoMove(side, undo);
        move.score = value;
        if (value > best) {
            best = value;
            pvLength = JoinLine(move, childLength);
            if (value >= beta) break;
        }
        alpha = std::max(alpha, value);
    }
    moveTop_ -= n;
    return best;
}

i32 CShogiSearchWorker::SearchRecaptures(int side, Square square, int& pvLength) {
    ++totalNodes_;
    pvLength = 0;
    if (ply_ >= stride_ - 1) return 0;
    const ShogiCapturePricing pricing = Pricing();
    ShogiScoredMove capture;
    const bool found = position_.IsInCheck(side)
                           ? GenerateCheckerCaptures(position_, pricing, side, capture)
                           : GenerateCapturesOnSquare(position_, pricing, side, square, capture);
    if (!found) return 0;
    ShogiUndoInfo undo;
    const i32 g = EvaluateMoveDelta(position_, *params_, kr_, side, threat_, capture.move, undo);
    PushMove(capture);
    int childLength;
    const i32 v = SearchRecaptures(side ^ 1, capture.move.To(), childLength);
    Pop();
    position_.UndoMove(side, undo);
    const i32 value = g - v;
    // Recapturing is a choice: a side that would lose by it stops.
    if (value <= 0) return 0;
    pvLength = JoinLine(capture, childLength);
    return value;
}
