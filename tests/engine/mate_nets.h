// Random mating nets: a defending king near its edge of the board, a few
// pieces of both sides around it and pieces in the attacker's hand, never
// more of a type than the set holds, drawn
// from the engine's own generator so that the same seed gives the same
// positions on every target. Mates, near-mates and pawn drops in front of
// the king come up far more often than in positions of real games.
#pragma once

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "position.h"
#include "random.h"

namespace mate_nets {

struct Net {
    CShogiPosition position;
    int attacker;  // to move; the defender is not in check
};

class Generator {
public:
    explicit Generator(u32 seed) : random_(seed) {}

    // The next net; gote attacks in about half of them.
    Net Next() {
        for (;;) {
            Net net{};
            if (Draw(net.position)) {
                net.attacker = kSente;
                if (Below(2)) {
                    CShogiPosition turned;
                    std::memset(&turned, 0, sizeof turned);
                    net.position.Flip(turned);
                    turned.Rebuild();
                    net.position = turned;
                    net.attacker = kGote;
                }
                if (!net.position.IsInCheck(net.attacker ^ 1)) return net;
            }
        }
    }

private:
    int Below(int n) { return static_cast<int>(random_.Next() % static_cast<u32>(n)); }

    // Sente attacks gote's king on rows 0..2.
    bool Draw(CShogiPosition& p) {
        u8 board[kBoardSize];
        std::memset(board, kWall, sizeof board);
        for (int i = 0; i < kSquareCount; ++i) board[BoardIndex(NthSquare(i))] = kEmpty;
        const Square king = MakeSquare(Below(3), Below(9));
        board[BoardIndex(king)] = MakePiece(kGote, kKing);
        board[BoardIndex(MakeSquare(6 + Below(3), Below(9)))] = MakePiece(kSente, kKing);
        // What is left of the set, by unpromoted type.
        int left[kHandTypes];
        for (int type = 0; type < kHandTypes; ++type) left[type] = kMaxHandCount[type];
        const int pieces = 2 + Below(7);
        for (int i = 0; i < pieces; ++i) {
            const int row = Below(5), column = SquareColumn(king) - 3 + Below(7);
            if (column < 0 || column > 8) continue;
            const int side = Below(5) < 3 ? kSente : kGote;
            const int kind = kBoardKinds[Below(static_cast<int>(std::size(kBoardKinds)))];
            u8& at = board[BoardIndex(MakeSquare(row, column))];
            if (at == kEmpty && left[kind & kTypeMask] > 0 && MayStand(board, side, kind, row, column)) {
                at = MakePiece(side, kind);
                --left[kind & kTypeMask];
            }
        }
        u8 hands[2][kHandTypes] = {};
        for (int type = 0; type < kHandTypes; ++type) {
            const int sente = std::min(Below(type == kPawn ? 3 : 2), left[type]);
            const int gote = std::min(Below(4) == 0 ? 1 : 0, left[type] - sente);
            hands[kSente][type] = static_cast<u8>(sente);
            hands[kGote][type] = static_cast<u8>(gote);
        }
        std::memset(&p, 0, sizeof p);
        return p.SetFromBoard(board, hands[kSente], hands[kGote]) == 0;
    }

    // No piece where it could never move again, no second pawn in a column.
    static bool MayStand(const u8 board[kBoardSize], int side, int kind, int row, int column) {
        const int ahead = side == kSente ? row : 8 - row;
        if ((kind == kPawn || kind == kLance) && ahead < 1) return false;
        if (kind == kKnight && ahead < 2) return false;
        if (kind != kPawn) return true;
        for (int r = 0; r < 9; ++r) {
            if (board[BoardIndex(MakeSquare(r, column))] == MakePiece(side, kPawn)) return false;
        }
        return true;
    }

    static constexpr int kBoardKinds[] = {kPawn,   kPawn,  kLance, kKnight, kSilver,
                                          kGold,   kBishop, kRook, kProPawn, kHorse,
                                          kDragon, kGold,  kSilver};
    CShogiRandom random_;
};

}  // namespace mate_nets
