// The root searches: iterative deepening with a mate check in front, and
// the quick one-ply search of the lowest level.
//
// A stop anywhere below comes back here by a jump (CShogiSearchWorker::
// Abort). Everything the result is made of after the jump lives in root_
// and in the members the searches update; the functions between the setjmp
// and the stop keep nothing that the jump could leave indeterminate.
#include <algorithm>

#include "progress.h"
#include "search.h"

void CShogiSearchWorker::StartRoot(int side, ShogiScoredMove& bestMove) {
    root_ = RootState{};
    root_.side = side & 1;
    root_.bestMove = &bestMove;
    root_.best = kNoValue;
    root_.previous = kNoValue;
    ply_ = 0;
    moveTop_ = 0;
    rootPvLength_ = 0;
    iterations_ = 0;
}

// Generates and orders the root moves; returns how many. From here on the
// best move is always a legal one: the first in order until a search
// improves on it, or the resignation when there is no move.
int CShogiSearchWorker::PrepareRootMoves() {
    ShogiScoredMove* list = moves_;
    const int n = position_.GenerateSearchMoves(root_.side, list);
    root_.list = list;
    root_.count = n;
    moveTop_ = 2 * n;
    if (n == 0) {
        *root_.bestMove = ShogiScoredMove{{kFromResign, 0, 0, 0}, 0, 0};
        return 0;
    }
    for (int i = 0; i < n; ++i) list[i].move.extra = 0;
    if (n == 1) {
        list[0].score = -RookValue();
        list[0].depth = 0;
    } else {
        ShuffleMoves(random_, list, n);
        const int front = ScoreMoves(*ordering_, position_, root_.side,
                                     GetProgressClass(position_), list, n, nullptr, 0, nullptr,
                                     nullptr);
        SortScoredMoves(list + front, n - front);
    }
    *root_.bestMove = list[0];
    return n;
}

void CShogiSearchWorker::SetRootLine(const ShogiScoredMove& move, int childLength) {
    rootPvLength_ = JoinLine(move, childLength);
}

i32 CShogiSearchWorker::RootSearch(int side, ShogiScoredMove& bestMove, bool /*keep*/) {
    StartRoot(side, bestMove);
    armed_ = true;
    if (setjmp(jump_) == 0) {
        RunTimedRoot();
    } else {
        RecoverFromStop();
    }
    armed_ = false;
    return FinishRoot();
}

i32 CShogiSearchWorker::RootSearchQuick(int side, ShogiScoredMove& bestMove) {
    StartRoot(side, bestMove);
    armed_ = true;
    if (setjmp(jump_) == 0) {
        RunQuickRoot();
    } else {
        RecoverFromStop();
    }
    armed_ = false;
    return FinishRoot();
}

// The result: the last iteration's best, or the one before when the last
// was stopped before any move had a value. Without any value at all the
// root's own evaluation stands (relative 0), with the first legal move.
i32 CShogiSearchWorker::FinishRoot() {
    const i32 value = root_.best != kNoValue       ? root_.best
                      : root_.previous != kNoValue ? root_.previous
                                                   : 0;
    elapsed_ = ElapsedSeconds();
    ReportPV(root_.side, value);
    return value;
}

// No legal move is lost; a single one is played without a search.
bool CShogiSearchWorker::SettleWithoutSearch(int n) {
    if (n == 0) {
        root_.best = -(RookValue() * depth_ + KingValue());
        return true;
    }
    if (n == 1) {
        root_.best = -RookValue();
        SetRootLine(root_.list[0], 0);
        return true;
    }
    return false;
}

void CShogiSearchWorker::RunTimedRoot() {
    const int n = PrepareRootMoves();
    if (SettleWithoutSearch(n)) return;
    if (SolveRootMate()) return;
    RunIterations();
}

void CShogiSearchWorker::RunQuickRoot() {
    const int n = PrepareRootMoves();
    if (SettleWithoutSearch(n)) return;
    const int side = root_.side, other = side ^ 1;
    const i32 window = KingValue() - RookValue();
    i32 alpha = -window;
    root_.best = kNoValue;
    for (int i = 0; i < n; ++i) {
        ShogiScoredMove& move = root_.list[i];
        ShogiUndoInfo undo;
        const i32 g = Gain(side, move, undo);
        int childLength = 0;
        i32 value = RepetitionValue(side);
        if (value == kNoValue) {
            PushMove(move);
            value = g - Quiescence(other, kOnePly, g - window, g - alpha, childLength);
            Pop();
        }
        position_.UndoMove(side, undo);
        move.score = value;
        if (value > root_.best) {
            root_.best = value;
            SetRootLine(move, childLength);
            *root_.bestMove = move;
            if (value >= window) break;
        }
        alpha = std::max(alpha, value);
    }
    iterations_ = 1;
}

// A forced mate by checks ends the search before it starts. When the side
// to move is in check instead, the evasions are verified one by one later.
bool CShogiSearchWorker::SolveRootMate() {
    const int side = root_.side;
    if (!mateReady_ || mateBudget_ <= 0 || threat_[side ^ 1] < kMiddleGameProgress) return false;
    if (position_.IsInCheck(side)) {
        root_.inCheck = true;
        return false;
    }
    mateTable_.Clear();
    if (!mateSolver_.Solve(position_, side, true, &repetition_)) return false;
    ShogiInternalMove mate;
    if (mateSolver_.GetBestMove(mate, 1) != kMateProven) return false;
    mate.extra = 0;
    ShogiScoredMove move{mate, KingValue(), 0};
    *root_.bestMove = move;
    root_.best = KingValue();
    SetRootLine(move, 0);
    return true;
}

void CShogiSearchWorker::RunIterations() {
    const int side = root_.side;
    const int n = root_.count;
    ShogiScoredMove* list = root_.list;
    ShogiScoredMove* buffer = list + n;
    const i32 window = KingValue() - RookValue();
    i32 origin = depth_ / kIterationStep * kIterationStep;
    i32 step = kIterationStep;
    for (;;) {
        root_.best = kNoValue;
        i32 alpha = -window;
        TestLimits();
        ShogiInternalMove reply{};
        bool haveReply = false;
        ShogiPassOrder order(list, buffer, n);
        for (int i = 0; i < n; ++i) {
            ShogiScoredMove& move = list[i];
            int childLength = 0;
            i32 value;
            if ((move.move.extra & kRootOpponentMates) && root_.best >= -window) {
                value = -window - 1;
            } else {
                value = SearchRootMove(i, origin, alpha, haveReply ? &reply : nullptr,
                                       childLength);
            }
            move.score = value;
            if (value > root_.best) {
                root_.best = value;
                SetRootLine(move, childLength);
                *root_.bestMove = move;
                RememberReply(move, childLength, reply, haveReply);
                order.Improved(move);
                if (value >= window) break;
            } else {
                order.Other(move);
            }
            alpha = std::max(alpha, value);
        }
        order.Apply();
        ++iterations_;
        root_.previous = root_.best;

        elapsed_ = ElapsedSeconds();
        if (elapsed_ >= softLimit1_) step = kOnePly;
        origin -= step;
        if (origin < 0) break;
        ReportPV(side, root_.best);
        if (root_.best <= -window || root_.best >= window) break;
        if (ShouldStop(softLimit2_)) break;
    }
}

// Searches root move i (list order) with children consuming origin + its
// depth cost; returns its value, with the child's line at ply 1.
i32 CShogiSearchWorker::SearchRootMove(int i, i32 origin, i32 alpha,
                                       const ShogiInternalMove* hint, int& childLength) {
    const int side = root_.side, other = side ^ 1;
    ShogiScoredMove& move = root_.list[i];
    const i32 window = KingValue() - RookValue();
    const i32 pawn = PawnValue();
    const i32 best = root_.best;
    const i32 previous = root_.previous;
    ShogiUndoInfo undo;
    const i32 g = Gain(side, move, undo);
    childLength = 0;
    i32 value = RepetitionValue(side);
    if (value == kNoValue) {
        // An immediate recapture that wins more than this move gained (plus
        // half a pawn) is searched a ply deeper.
        const i32 recapture = pawn / 2 + g;
        const i32 full = origin + std::min(move.depth, kOnePly);
        PushMove(move);
        bool refuted = false;
        if (i > 0) {
            const i32 v = AlphaBeta(other, origin + move.depth, depth_, g - best - 1, g - best,
                                    hint, childLength, kNoLimit);
            value = g - v;
            refuted = value <= best;
        }
        if (!refuted) {
            bool accepted = false;
            if (i == 0 && previous >= -window && previous <= window) {
                // Aspiration around the last iteration's value; only a value
                // strictly inside the window is exact.
                const i32 margin = 3 * pawn;
                const i32 v = AlphaBeta(other, full, depth_, g - (previous + margin),
                                        g - (previous - margin), hint, childLength, recapture);
                value = g - v;
                accepted = value > previous - margin && value < previous + margin;
            }
            if (!accepted) {
                const i32 v = AlphaBeta(other, full, depth_, g - window, g - alpha, hint,
                                        childLength, recapture);
                value = g - v;
            }
        }
        Pop();
    }
    if (root_.inCheck && value > best && value >= -window) VerifyEvasion(move, value);
    position_.UndoMove(side, undo);
    return value;
}

// In check at the root: an evasion after which the opponent mates by checks
// is worth a mate less, however well the shallow search liked it.
void CShogiSearchWorker::VerifyEvasion(ShogiScoredMove& move, i32& value) {
    const i32 penalty = KingValue() * kOnePly;
    if (move.move.extra & kRootMateChecked) {
        if (move.move.extra & kRootOpponentMates) value -= penalty;
        return;
    }
    mateTable_.Clear();
    ShogiInternalMove mate;
    if (mateSolver_.Solve(position_, root_.side ^ 1, true, &repetition_) &&
        mateSolver_.GetBestMove(mate, 1) == kMateProven) {
        move.move.extra |= kRootOpponentMates;
        value -= penalty;
    }
    move.move.extra |= kRootMateChecked;
}
