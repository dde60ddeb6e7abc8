/*
 * Builds a KIF game record in memory and writes it to a file on request. Begin sets up the start
 * position and emits the header, and AddMove then checks each move against a replayed position,
 * appends its line and plays it. The calls must come in that order, with move indexes rising by
 * one from 0. The text goes into one growing buffer whose failure is permanent, so callers append
 * freely and test it once at the end of a step. Save can be called at any point after Begin and
 * leaves the record unchanged.
 */
#include "kif_writer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kif_text.h"
#include "notation.h"

// ---------------------------------------------------------------------------
// Text buffer

CShogiTextBuffer::~CShogiTextBuffer() {
    std::free(data_);
}

// Once an allocation fails, later appends are refused too, so the text can never have a gap in its
// middle.
bool CShogiTextBuffer::Append(const char* text) {
    if (failed_) return false;
    const size_t n = std::strlen(text);
    if (size_ + n + 1 > capacity_) {
        // Capacity doubles plus 256, which also gets it started from zero: 0, 256, 768, 1792.
        size_t capacity = capacity_;
        while (capacity < size_ + n + 1) capacity = capacity * 2 + 256;
        // The result goes to a local first because a failed realloc leaves the old block
        // allocated, and data_ must still own it.
        char* grown = static_cast<char*>(std::realloc(data_, capacity));
        if (!grown) {
            failed_ = true;
            return false;
        }
        data_ = grown;
        capacity_ = capacity;
    }
    // The NUL is copied but not counted in size_, so the next append overwrites it.
    std::memcpy(data_ + size_, text, n + 1);
    size_ += n;
    return true;
}

// ---------------------------------------------------------------------------
// Set-up recognition

int RecognizeSetup(const CShogiPosition& position) {
    const int code = position.DetectHandicap();
    if (code != kHandicapUnknown) return code;
    // The bare king is no removal of a few squares, so the square-by-square
    // recognition does not know it; compare it whole.
    if (position.hands[0][0] | position.hands[0][1] | position.hands[1][0] | position.hands[1][1]) {
        return kHandicapUnknown;
    }
    CShogiPosition bare;
    bare.SetupHandicap(Hv_handicap_bare_king);
    for (int i = 0; i < kSquareCount; ++i) {
        if (position.At(NthSquare(i)) != bare.At(NthSquare(i))) return kHandicapUnknown;
    }
    return Hv_handicap_bare_king;
}

// ---------------------------------------------------------------------------
// KIF writer

namespace {

const char kLineEnd[] = "\r\n";

// Every move text is padded to this many bytes, so the times line up.
constexpr int kMoveColumnWidth = 13;

// A count of zero or less adds nothing, so a move text that already fills its column simply runs
// on. Larger counts are cut to the size of the local buffer.
void AppendSpaces(CShogiTextBuffer& text, int n) {
    char spaces[kMoveColumnWidth + 1];
    if (n <= 0) return;
    if (n > kMoveColumnWidth) n = kMoveColumnWidth;
    std::memset(spaces, ' ', static_cast<size_t>(n));
    spaces[n] = '\0';
    text.Append(spaces);
}

const char* SpecialMoveText(u8 from) {
    switch (from) {
    case kFromIllegalLoss: return kif_text::kIllegalLoss;
    case kFromImpasse:
    case kFromImpasse2: return kif_text::kImpasse;
    case kFromResign: return kif_text::kResign;
    default: return kif_text::kInterrupted;
    }
}

}  // namespace

CShogiExporterKIF::CShogiExporterKIF()
    : started_(0), expected_(-1), lastTo_(kNoSquare), totalSeconds_{0, 0} {
    std::memset(&position_, 0, sizeof position_);
}

// Only a start position with a name in the handicap table is accepted, since the header gives the
// name and no board. A refused position leaves started_ at 0, so Begin may be called again with
// another one.
i32 CShogiExporterKIF::Begin(i32 flags, const u8 board[kBoardSize], const u8 senteHand[kHandTypes],
                             const u8 goteHand[kHandTypes]) {
    if (started_ || flags != 0) return -1;
    position_.SetFromBoard(board, senteHand, goteHand);
    const int setup = RecognizeSetup(position_);
    if (setup == kHandicapUnknown || setup >= kif_text::kNamedHandicaps) return -1;
    const char* const header[] = {
        kif_text::kHeaderHandicap, kif_text::kHandicapNames[setup], kLineEnd,
        kif_text::kHeaderSente, kLineEnd,
        kif_text::kHeaderGote, kLineEnd,
        kif_text::kHeaderMoveNumber, "----", kif_text::kHeaderMove, "---------",
        kif_text::kHeaderTime, "--", kLineEnd,
    };
    for (const char* words : header) text_.Append(words);
    if (text_.Failed()) return -1;
    // Set only after the whole header is in the buffer, which keeps AddMove and Save closed until
    // then.
    started_ = 1;
    expected_ = 0;
    lastTo_ = kNoSquare;
    return 0;
}

// Must run before the move is played: the piece is looked up on its origin square, and lastTo_
// still holds the previous destination.
void CShogiExporterKIF::WriteMoveText(const ShogiInternalMove& move) {
    if (move.from >= kFromFirstSpecial) {
        const char* words = SpecialMoveText(move.from);
        text_.Append(words);
        AppendSpaces(text_, kMoveColumnWidth - static_cast<int>(std::strlen(words)));
        return;
    }
    char square[5];
    FormatSquareText(square, move.to);
    if (move.from >= kFromDrop) {
        text_.Append(square);
        text_.Append(kif_text::kPieceNames[move.from - kFromDrop]);
        text_.Append(kif_text::kDrop);
        AppendSpaces(text_, 5);
        return;
    }
    if (move.to == lastTo_) {
        text_.Append(kif_text::kSame);
        text_.Append(kif_text::kFullWidthSpace);
    } else {
        text_.Append(square);
    }
    // The name is that of the piece before the move; a promotion is shown by the word added after
    // it.
    const char* name = kif_text::kPieceNames[PieceKind(position_.At(move.from))];
    text_.Append(name);
    if (move.promote) text_.Append(kif_text::kPromote);
    // Columns and rows count from 0, so column 6, row 6 gives (77).
    const char origin[] = {'(', static_cast<char>('1' + SquareColumn(move.from)),
                           static_cast<char>('1' + SquareRow(move.from)), ')', '\0'};
    text_.Append(origin);
    // The destination has taken 4 of the 13 bytes, leaving 9. A two-byte name with the 4-byte
    // origin uses 6 and gets 3 spaces; with a promotion it uses 8 and gets 1.
    const int used = static_cast<int>(std::strlen(name)) + (move.promote ? 2 : 0) + 4;
    AppendSpaces(text_, 9 - used);
}

// Adds to the side's running total, then prints this move's time and that total. With 3590 seconds
// used before, a move of 75 gives ( 1:15/01:01:05). The move's own minutes do not roll over into
// hours: 3700 seconds prints as 61:40.
void CShogiExporterKIF::WriteTimes(int side, u32 seconds) {
    u32& total = totalSeconds_[side];
    total += seconds;
    char times[64];
    std::snprintf(times, sizeof times, "(%2u:%02u/%02u:%02u:%02u)\r\n", seconds / 60, seconds % 60,
                  total / 3600, total / 60 % 60, total % 60);
    text_.Append(times);
}

// Whether move can be played by side on position without breaking it: the
// record replays every move, and a history from outside is not trusted.
bool IsRecordableMove(const CShogiPosition& position, int side, const ShogiInternalMove& move) {
    // Special codes move no piece, so their other fields are not examined.
    if (move.from >= kFromFirstSpecial) return true;
    if (!IsBoardSquare(move.to) || move.promote > 1) return false;
    const u8 target = position.At(move.to);
    if (move.from >= kFromDrop) {
        // The upper bound comes first, so that HandOf is asked only about a real drop type.
        return move.from <= kFromLastDrop && !move.promote && target == kEmpty &&
               position.HandOf(side, move.from - kFromDrop) > 0;
    }
    if (!IsBoardSquare(move.from)) return false;
    const u8 code = position.At(move.from);
    if (!IsPieceCode(code) || PieceSide(code) != side) return false;
    if (move.promote && !CanPromoteKind(PieceKind(code))) return false;
    // A king may not be captured, because the position has no hand count for it.
    return target == kEmpty || (PieceSide(target) != side && PieceKind(target) != kKing);
}

// Returns 0 when the move is recorded, 1 when index is not the next one expected, and -1 when
// recording has not begun, the move cannot be played or the buffer has failed.
i32 CShogiExporterKIF::AddMove(i32 index, i32 side, const ShogiInternalMove& move, u32 seconds,
                               i32 flag) {
    (void)flag;
    if (!started_) return -1;
    if (index != expected_) return 1;
    // side indexes the time totals and is compared with piece sides, so it is reduced to 0 or 1
    // first.
    side &= 1;
    if (!IsRecordableMove(position_, side, move)) return -1;
    char number[16];
    std::snprintf(number, sizeof number, "%4d ", index + 1);
    text_.Append(number);
    WriteMoveText(move);
    WriteTimes(side, seconds);
    if (text_.Failed()) return -1;
    ShogiUndoInfo undo;
    // The undo data is dropped, as the record only goes forward.
    position_.DoMove(side, move, undo);
    ++expected_;
    lastTo_ = move.to;
    return 0;
}

i32 CShogiExporterKIF::Save(const char* path) const {
    if (!started_ || text_.Failed() || !path) return -1;
    // Binary mode keeps the line ends exactly as they were built.
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return -1;
    const size_t written = std::fwrite(text_.Data(), 1, text_.Size(), file);
    // Buffered output may fail only when flushed or closed, so both results count. The file is
    // closed even after a short write.
    const bool flushed = std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    return written == text_.Size() && flushed && closed ? 0 : -1;
}
