// What the thinker does with the moves the book gives for a position.
#include "book/book.h"
#include "records.h"

namespace {

bool SameMove(const ShogiInternalMove& a, const ShogiInternalMove& b) {
    return a.from == b.from && a.to == b.to && a.promote == b.promote;
}

// Below every weight a book can hold that is worth choosing.
constexpr i32 kNoWeight = -268435455;

}  // namespace

// The book is data from outside and may be stale or damaged: only a move the
// rules allow here may leave it.
int KeepLegalBookMoves(const CShogiPosition& position, int side, ShogiScoredMove* list, int n) {
    ShogiMoveEntry legal[kMaxMoves];
    const int legalCount = position.GenerateLegalMoves(side, legal);
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < legalCount; ++j) {
            if (SameMove(list[i].move, legal[j].move)) {
                list[kept++] = list[i];
                break;
            }
        }
    }
    return kept;
}

bool PickBookMove(CShogiRandom& random, ShogiScoredMove* list, int n, ShogiInternalMove& move) {
    if (n <= 0) return false;
    ShuffleMoves(random, list, n);
    i32 best = kNoWeight;
    int chosen = 0;
    for (int i = 0; i < n; ++i) {
        if (BookWeight(list[i]) > best) {
            best = BookWeight(list[i]);
            chosen = i;
        }
    }
    move = list[chosen].move;
    return true;
}

int ListBookHints(const ShogiScoredMove* list, int n, ShogiMove* out, int max) {
    int kept = 0;
    for (int i = 0; i < n && kept < max; ++i) {
        if (BookWeight(list[i]) < kLowestHintWeight) continue;
        ShogiMove m{};
        ConvertMoveToExternal(m, list[i].move);
        bool seen = false;
        for (int j = 0; j < kept && !seen; ++j) {
            seen = out[j].from == m.from && out[j].to == m.to && out[j].promote == m.promote;
        }
        if (seen) continue;
        // The caller's spare byte is its own.
        out[kept].from = m.from;
        out[kept].to = m.to;
        out[kept].promote = m.promote;
        ++kept;
    }
    return kept;
}
