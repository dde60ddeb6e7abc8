// The Japanese words of the game record and the move notation, as Shift-JIS
// byte strings (both writers produce Shift-JIS whatever the platform's own
// code page is).
#pragma once

#include "types.h"

namespace kif_text {

// By piece kind 0..15 (the promotion bit included, the side bit masked off);
// the wall and the empty code print as a middle dot.
extern const char* const kPieceNames[16];
// By file 1..9 at index file - 1: full-width digits.
extern const char* const kFileDigits[9];
// By rank 1..9 at index rank - 1: kanji numerals.
extern const char* const kRankNumerals[9];
// By set-up code 0..11 (the empty board has no name).
extern const char* const kHandicapNames[12];
constexpr int kNamedHandicaps = 12;

extern const char kSenteMark[];
extern const char kGoteMark[];
extern const char kSame[];
extern const char kFullWidthSpace[];
extern const char kPromote[];
extern const char kNoPromote[];
extern const char kDrop[];
extern const char kRight[];
extern const char kLeft[];
extern const char kStraight[];
extern const char kUp[];
extern const char kSideways[];
extern const char kDown[];

extern const char kIllegalLoss[];
extern const char kImpasse[];
extern const char kResign[];
extern const char kInterrupted[];

extern const char kHeaderHandicap[];
extern const char kHeaderSente[];
extern const char kHeaderGote[];
extern const char kHeaderMoveNumber[];
extern const char kHeaderMove[];
extern const char kHeaderTime[];

}  // namespace kif_text
