// Capture generation and exchange prices for the quiescence search.
#include "captures.h"

#include <cstring>

namespace {

constexpr i32 kNoCost = 268435455;
constexpr i32 kNoGain = -268435455;



// A piece of the opponent of side that may be taken: never a king, which
// no legal position leaves capturable.
bool IsTarget(int code, int side) {
    return IsPieceCode(code) && PieceSide(code) != side && (code & kTypeMask) != kKing;
}

i32 CaptureCost(const CShogiPosition& p, const ShogiCapturePricing& pr, int side, Square from) {
    const int type = p.At(from) & kTypeMask;
    return EvaluatePieceOnSquare(p, pr.params, pr.kr, side, pr.threat, from) +
           HandPieceValue(pr.params, p.HandOf(side ^ 1, type), type);
}

i32 TargetGain(const CShogiPosition& p, const ShogiCapturePricing& pr, int side, Square target) {
    const int type = p.At(target) & kTypeMask;
    return EvaluatePieceOnSquare(p, pr.params, pr.kr, side ^ 1, pr.threat, target) +
           HandPieceValue(pr.params, p.HandOf(side, type), type);
}

// Calls visit(move, cost) for each legal capture on target by side, one per
// attack bit, in bit order. Only the piece nearest the target along each
// line is an attacker: what stands behind it comes in on a later capture.
template <typename Visit>
void ForEachCapture(const CShogiPosition& p, const ShogiCapturePricing& pr, int side, Square target,
                    Visit visit) {
    const u32 word = p.AttacksOn(side, target);
    if (word == 0 || !IsTarget(p.At(target), side)) return;
    const bool defended = p.AttacksOn(side ^ 1, target) != 0;
    const int targetIndex = BoardIndex(target);
    for (int k = 0; k < kDirectionsWithJumps; ++k) {
        const int step = kDirectionOffset[k];
        int idx = targetIndex - step;
        if (!(word & StepBit(k))) {
            if (k >= kDirections || !(word & SlideBit(k))) continue;
            while (p.board[idx] == kEmpty) idx -= step;
        }
        const int code = p.board[idx];
        if (!IsPieceCode(code) || PieceSide(code) != side) continue;
        const int kind = PieceKind(code);
        if (kind == kKing && defended) continue;
        const int pin = p.pins[side][idx];
        if (pin && (k >= kDirections || ((pin ^ k) & 3) != 0)) continue;
        const Square from = IndexSquare(idx);
        ShogiScoredMove move{};
        move.move.from = static_cast<u8>(from);
        move.move.to = static_cast<u8>(target);
        move.move.promote =
            CanPromoteKind(kind) && (InPromotionZone(side, target) || InPromotionZone(side, from));
        visit(move, CaptureCost(p, pr, side, from));
    }
}

}  // namespace

bool GenerateCapturesOnSquare(const CShogiPosition& position, const ShogiCapturePricing& pricing,
                              int side, Square square, ShogiScoredMove& out) {
    bool found = false;
    ForEachCapture(position, pricing, side, square, [&](const ShogiScoredMove& m, i32 cost) {
        if (found && cost >= out.score) return;
        out.move = m.move;
        out.score = cost;
        found = true;
    });
    return found;
}

int GenerateAllCapturesOnSquare(const CShogiPosition& position, const ShogiCapturePricing& pricing,
                                int side, Square square, ShogiScoredMove* list, i32& minCost) {
    int n = 0;
    minCost = kNoCost;
    ForEachCapture(position, pricing, side, square, [&](const ShogiScoredMove& m, i32 cost) {
        list[n] = m;
        list[n].score = cost;
        ++n;
        if (cost < minCost) minCost = cost;
    });
    return n;
}

bool GenerateCheckerCaptures(const CShogiPosition& position, const ShogiCapturePricing& pricing,
                             int side, ShogiScoredMove& out) {
    const Square king = position.KingSquare(side);
    if (!IsBoardSquare(king)) return false;
    const u32 word = position.AttacksOn(side ^ 1, king);
    if (PopCount(word) != 1) return false;
    int bit = LowestBit(word);
    const bool slide = bit >= static_cast<int>(kSlideBitShift);
    if (slide) bit -= kSlideBitShift;
    const int step = kDirectionOffset[bit];
    int idx = BoardIndex(king) - step;
    if (slide) {
        while (position.board[idx] == kEmpty) idx -= step;
    }
    return GenerateCapturesOnSquare(position, pricing, side, IndexSquare(idx), out);
}

int GenerateGoodCaptures(const CShogiPosition& position, const ShogiCapturePricing& pricing,
                         int side, ShogiScoredMove* list, int preferSquare) {
    ShogiScoredMove candidate[kMaxCapturesOnSquare];
    ShogiScoredMove prefer[kMaxCapturesOnSquare];
    int bestCount = 0, preferCount = 0, bestSquare = -1;
    i32 bestNet = kNoGain;
    for (int i = 0; i < kSquareCount; ++i) {
        const Square sq = NthSquare(i);
        const u32 ours = position.AttacksOn(side, sq);
        if (ours == 0 || !IsTarget(position.At(sq), side)) continue;
        const i32 gain = TargetGain(position, pricing, side, sq);
        // The gross gain bounds the net one: a square that cannot beat the
        // best so far is not worth listing, unless it is preferred.
        if (gain <= bestNet && sq != preferSquare) continue;
        i32 cheapest;
        const int n = GenerateAllCapturesOnSquare(position, pricing, side, sq, candidate, cheapest);
        if (n == 0) continue;
        i32 net = gain;
        if (position.AttacksOn(side ^ 1, sq) != 0) {
            // With a second attacker behind it, the exchange rarely costs
            // the whole first piece.
            net -= PopCount(ours) == 1 ? cheapest : cheapest >> 2;
        }
        if (net > bestNet) {
            std::memcpy(list, candidate, n * sizeof candidate[0]);
            bestCount = n;
            bestNet = net;
            bestSquare = sq;
        }
        if (sq == preferSquare) {
            std::memcpy(prefer, candidate, n * sizeof candidate[0]);
            preferCount = n;
        }
    }
    if (bestCount == 0 || bestSquare == preferSquare) return bestCount;
    std::memcpy(list + bestCount, prefer, preferCount * sizeof prefer[0]);
    return bestCount + preferCount;
}
