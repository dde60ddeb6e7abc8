/*
 * Builds a KIF record in memory and puts it on disk in one go. Begin recognises the set-up, writes
 * the header and loads position_; AddMove then checks each move against position_, appends its
 * line and plays it, so the next line sees the right board. Begin must succeed once before
 * anything else, and moves must come in index order. A failed append marks the text for good,
 * which makes later AddMove and Save calls refuse.
 */
#include "kif/kif_writer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

#include "kif/kif_text.h"
#include "kif/notation.h"

// ---------------------------------------------------------------------------
// Text buffer

bool CShogiTextBuffer::Append(const char* text) {
    // Failure is sticky, so callers can append many pieces and ask Failed() once, and no text ever
    // follows a gap.
    if (failed_) return false;
    const size_t n = std::strlen(text);
    const i32 size = chars_.Count();
    // Compared by subtraction because size + n + 1 could overflow an i32; passing this test keeps
    // that sum within range.
    if (n > static_cast<size_t>(INT32_MAX - 1 - size) ||
        !chars_.Reserve(size + static_cast<i32>(n) + 1)) {
        failed_ = true;
        return false;
    }
    // The NUL is copied but not counted, so the next append overwrites it: after "abc" the count
    // is 3 and new text starts at offset 3.
    std::memcpy(chars_.Data() + size, text, n + 1);
    chars_.Resize(size + static_cast<i32>(n));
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

// A count of zero or less adds nothing, and a larger one is cut to the size of the local buffer.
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

i32 CShogiExporterKIF::Begin(i32 flags, const u8 board[kBoardSize], const u8 senteHand[kHandTypes],
                             const u8 goteHand[kHandTypes]) {
    if (started_ || flags != 0) return -1;
    position_.SetFromBoard(board, senteHand, goteHand);
    const int setup = RecognizeSetup(position_);
    // Keeps the index into kHandicapNames within its 12 entries; a set-up without a name cannot be
    // written in the header.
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
    // Set after the whole header is in, so a refused Begin leaves AddMove and Save refusing too.
    started_ = 1;
    expected_ = 0;
    lastTo_ = kNoSquare;
    return 0;
}

void CShogiExporterKIF::WriteMoveText(const ShogiInternalMove& move) {
    // Must come before the drop test: that one is also a mere lower bound and would take a special
    // code for a drop, indexing past the piece names.
    if (move.from >= kFromFirstSpecial) {
        const char* words = SpecialMoveText(move.From());
        text_.Append(words);
        AppendSpaces(text_, kMoveColumnWidth - static_cast<int>(std::strlen(words)));
        return;
    }
    char square[5];
    FormatSquareText(square, move.To());
    if (move.from >= kFromDrop) {
        text_.Append(square);
        text_.Append(kif_text::kPieceNames[move.from - kFromDrop]);
        text_.Append(kif_text::kDrop);
        // Square 4 bytes, piece 2 and drop word 2 make 8; five spaces fill the column of 13.
        AppendSpaces(text_, 5);
        return;
    }
    // The same-square word and its full-width space take 4 bytes, as a square does, so the padding
    // below suits both branches.
    if (move.to == lastTo_) {
        text_.Append(kif_text::kSame);
        text_.Append(kif_text::kFullWidthSpace);
    } else {
        text_.Append(square);
    }
    // position_ still stands before the move, so this is the name of the unpromoted piece; the
    // promotion word follows separately.
    const char* name = kif_text::kPieceNames[PieceKind(position_.At(move.From()))];
    text_.Append(name);
    if (move.promote) text_.Append(kif_text::kPromote);
    const char origin[] = {'(', static_cast<char>('1' + SquareColumn(move.From())),
                           static_cast<char>('1' + SquareRow(move.From())), ')', '\0'};
    text_.Append(origin);
    const int used = static_cast<int>(std::strlen(name)) + (move.promote ? 2 : 0) + 4;
    // Nine is the column of 13 less the 4 bytes already written. A plain pawn move uses 2 + 4 and
    // gets three spaces; a promoting one uses 8 and gets one.
    AppendSpaces(text_, 9 - used);
}

void CShogiExporterKIF::WriteTimes(int side, u32 seconds) {
    u32& total = totalSeconds_[side];
    // Each side has its own running total. A 75-second move after 3600 seconds prints (
    // 1:15/01:01:15).
    total += seconds;
    char times[64];
    std::snprintf(times, sizeof times, "(%2u:%02u/%02u:%02u:%02u)\r\n", seconds / 60, seconds % 60,
                  total / 3600, total / 60 % 60, total % 60);
    text_.Append(times);
}

// Whether move can be played by side on position without breaking it: the
// record replays every move, and a history from outside is not trusted.
bool IsRecordableMove(const CShogiPosition& position, int side, const ShogiInternalMove& move) {
    // Passed before the square checks, since a special move need not name a real destination.
    if (move.from >= kFromFirstSpecial) return true;
    if (!IsBoardSquare(move.To()) || move.promote > 1) return false;
    const PieceCode target = position.At(move.To());
    if (move.from >= kFromDrop) {
        // The range test comes first so that HandOf is not asked about a piece type that does not
        // exist.
        return move.from <= kFromLastDrop && !move.promote && target == kEmpty &&
               position.HandOf(side, move.from - kFromDrop) > 0;
    }
    if (!IsBoardSquare(move.From())) return false;
    const PieceCode code = position.At(move.From());
    if (!IsPieceCode(code) || PieceSide(code) != side) return false;
    if (move.promote && !CanPromoteKind(PieceKind(code))) return false;
    return target == kEmpty || (PieceSide(target) != side && PieceKind(target) != kKing);
}

i32 CShogiExporterKIF::AddMove(i32 index, i32 side, const ShogiInternalMove& move, u32 seconds,
                               i32 flag) {
    (void)flag;
    if (!started_) return -1;
    // Nothing has changed yet, so the caller may go on with the expected index.
    if (index != expected_) return 1;
    side &= 1;
    // Checked before anything is appended: a refused move leaves text, times and position as they
    // were.
    if (!IsRecordableMove(position_, side, move)) return -1;
    char number[16];
    std::snprintf(number, sizeof number, "%4d ", index + 1);
    text_.Append(number);
    WriteMoveText(move);
    WriteTimes(side, seconds);
    if (text_.Failed()) return -1;
    ShogiUndoInfo undo;
    position_.DoMove(side, move, undo);
    ++expected_;
    lastTo_ = move.to;
    return 0;
}

namespace {

// Appended to the target's name for the record being written beside it.
const char kTempSuffix[] = ".tmp";

bool WriteWholeFile(const char* path, const CShogiTextBuffer& text) {
    // Binary mode keeps the record's CR LF line ends from being translated again on Windows.
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    bool ok = std::fwrite(text.Data(), 1, text.Size(), file) == text.Size();
    // The call stands left of && so that it runs even after an earlier failure; likewise fclose
    // below, which has to release the file in either case.
    ok = std::fflush(file) == 0 && ok;
#ifdef _WIN32
    ok = _commit(_fileno(file)) == 0 && ok;
#endif
    return std::fclose(file) == 0 && ok;
}

bool ReplaceFile(const char* from, const char* to) {
#ifdef _WIN32
    // On Windows a plain rename fails when the target exists, hence the replace flag; POSIX rename
    // replaces it by itself.
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    return std::rename(from, to) == 0;
#endif
}

// A device or pipe cannot be replaced by a file of the same name: the record
// goes to it directly.
bool IsOtherThanRegularFile(const char* path) {
    struct stat info;
    // A path that does not exist yet fails stat and counts as regular, so a new record also goes
    // through the temporary file.
    return stat(path, &info) == 0 && !S_ISREG(info.st_mode);
}

}  // namespace

// The record is written beside its target and moved over it only once it is
// complete, so a write that falls short never destroys an earlier record.
i32 CShogiExporterKIF::Save(const char* path) const {
    if (!started_ || text_.Failed() || !path) return -1;
    if (IsOtherThanRegularFile(path)) return WriteWholeFile(path, text_) ? 0 : -1;
    // The suffix keeps the temporary file in the target's directory, as a rename cannot cross file
    // systems.
    const std::string temp = std::string(path) + kTempSuffix;
    if (!WriteWholeFile(temp.c_str(), text_) || !ReplaceFile(temp.c_str(), path)) {
        std::remove(temp.c_str());
        return -1;
    }
    return 0;
}
