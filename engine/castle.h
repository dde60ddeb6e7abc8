// Castle recognition: each side's formation as a castle code, and the
// castle class that selects the evaluation's opening patterns.
#pragma once

#include "position.h"

// Castle code: bits 16..23 the family, bits 8..11 the file a ranging rook
// went to, bits 0..7 formation flags, bit 24 a complete castle.
constexpr u32 kFamilyStatic = 0x10000;   // the rook stayed on files 1 to 4
constexpr u32 kFamilyRanging = 0x20000;  // the rook moved to files 5 to 9
constexpr u32 kFamilyMask = 0xFF0000;
constexpr u32 kRangingFileMask = 0xF00;
constexpr u32 kFormationFlags = 0xFF;
constexpr u32 kCompleteCastle = 0x1000000;

enum ShogiCastleClass : int {
    kCastleNone = 0,
    kCastleStatic = 1,            // static rook, no formation recognised
    kCastleRanging = 2,           // ranging rook, no formation recognised
    kCastleYagura = 3,
    kCastleStaticOther = 4,       // static against static without a yagura
    kCastleStaticVsRanging = 5,   // static against ranging, castle not chosen
    kCastleLeftMino = 6,          // static against ranging: left Mino, boat
    kCastleStaticAnaguma = 7,
    kCastleRangingMino = 8,
    kCastleRangingAnaguma = 9,
    kCastleDoubleRanging = 10,    // both rooks ranging
};

// One entry of a square pattern, written for sente: the piece kind that
// should stand on the square and the weight it adds.
struct ShogiCastleEntry {
    u8 square;  // internal square in sente's view
    u8 kind;    // unpromoted kind
    i8 weight;
};

// Sum of the weights of the entries whose square holds exactly that kind
// of side's piece. Gote reads every square turned by 180 degrees; mirror
// also reflects the files (file f is read as file 10 - f).
i32 MatchCastlePattern(bool mirror, const ShogiCastleEntry* pattern, int count, int side,
                       const u8 board[kBoardSize]);

// Castle codes of sente (codes[0]) and gote (codes[1]).
void RecognizeCastle(u32 codes[2], const CShogiPosition& position);

// Castle class 0..10 of a castle code.
int SelectCastleClass(u32 code);
