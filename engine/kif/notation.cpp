#include "kif/notation.h"

#include <cstring>

#include "kif/kif_text.h"

namespace {

// Appends to a fixed buffer; the longest move text is far shorter than
// the buffer, so nothing is ever cut.
class TextOut {
public:
    explicit TextOut(char (&text)[kMoveTextSize]) : text_(text) { text_[0] = '\0'; }
    void Add(const char* words) {
        const size_t n = std::strlen(words);
        if (length_ + n >= kMoveTextSize) return;
        std::memcpy(text_ + length_, words, n + 1);
        length_ += n;
    }

private:
    char* text_;
    size_t length_ = 0;
};

// Other pieces of side with the same code that attack to: those that could
// go there instead. For a board move the mover itself must be among the
// attackers, else the move is not one the position allows.
struct Rivals {
    u8 squares[kDirectionsWithJumps];
    int count = 0;
    bool originFound = false;
};

Square AttackerSquare(const CShogiPosition& p, Square to, u32 bit) {
    if (bit < kSlideBitShift) return Square{to - kDirectionOffset[bit]};
    const int step = kDirectionOffset[bit - kSlideBitShift];
    int idx = BoardIndex(to) - step;
    while (p.board[idx] == kEmpty) idx -= step;
    return IndexSquare(idx);
}

Rivals FindRivals(const CShogiPosition& p, int side, u8 code, Square to, Square from) {
    Rivals rivals;
    u32 word = p.AttacksOn(side, to) & (kStepBitsMask | kSlideBitsMask);
    while (word) {
        const u32 bit = static_cast<u32>(LowestBit(word));
        word &= word - 1;
        const Square sq = AttackerSquare(p, to, bit);
        if (p.board[BoardIndex(sq)] != code) continue;
        if (sq == from) rivals.originFound = true;
        else rivals.squares[rivals.count++] = static_cast<u8>(sq);
    }
    return rivals;
}

// The words that single out a board move among its rivals. First the
// motion (上, 寄, 引), kept only when it leaves out some rivals; among the
// rivals that move alike, 直 for a gold-like piece that steps straight
// ahead, else the side the piece comes from (右, 左).
struct Words {
    const char* column = nullptr;  // 右 or 左
    bool straight = false;         // 直
    const char* motion = nullptr;  // 上, 寄 or 引
};

Words ChooseWords(int side, int kind, Square from, Square to, Rivals rivals) {
    Words words;
    if (rivals.count == 0) return words;
    const int fromRow = SquareRow(from), toRow = SquareRow(to);
    const bool forward = side == kSente ? toRow < fromRow : toRow > fromRow;
    const char* motion = fromRow == toRow ? kif_text::kSideways : forward ? kif_text::kUp
                                                                          : kif_text::kDown;
    int kept = 0;
    for (int i = 0; i < rivals.count; ++i) {
        const int row = SquareRow(Square{rivals.squares[i]});
        const bool alike = fromRow == toRow ? row == toRow : toRow > fromRow ? row < toRow : row > toRow;
        if (alike) rivals.squares[kept++] = rivals.squares[i];
    }
    if (kept < rivals.count) words.motion = motion;
    rivals.count = kept;
    if (rivals.count == 0) return words;

    // Golds, silvers and the promoted minor pieces; horse and dragon never.
    if (forward && SquareColumn(from) == SquareColumn(to) && (kind & kTypeMask) < kBishop) {
        words.straight = true;
        words.motion = nullptr;
        return words;
    }
    bool rightmost = true, leftmost = true;  // as sente sees the board
    for (int i = 0; i < rivals.count; ++i) {
        const int column = SquareColumn(Square{rivals.squares[i]});
        if (SquareColumn(from) > column) rightmost = false;
        if (SquareColumn(from) < column) leftmost = false;
    }
    if (rightmost) words.column = side == kSente ? kif_text::kRight : kif_text::kLeft;
    else if (leftmost) words.column = side == kSente ? kif_text::kLeft : kif_text::kRight;
    return words;
}

bool IsNameable(const ShogiInternalMove& move) {
    if (!IsBoardSquare(move.To())) return false;
    if (move.from >= kFromDrop) return move.from <= kFromLastDrop;
    return IsBoardSquare(move.From());
}

}  // namespace

void FormatSquareText(char (&text)[5], Square sq) {
    std::memcpy(text, kif_text::kFileDigits[SquareColumn(sq)], 2);
    std::memcpy(text + 2, kif_text::kRankNumerals[SquareRow(sq)], 2);
    text[4] = '\0';
}

namespace {

// A drop and an already promoted piece have no choice to tell; any other
// piece that can promote has one when it leaves or enters the zone.
const char* PromotionWord(int side, int kind, const ShogiInternalMove& move) {
    if (move.from >= kFromDrop || !CanPromoteKind(kind)) return nullptr;
    if (!InPromotionZone(side, move.From()) && !InPromotionZone(side, move.To())) return nullptr;
    return move.promote ? kif_text::kPromote : kif_text::kNoPromote;
}

}  // namespace

bool FormatMoveText(char (&text)[kMoveTextSize], const CShogiPosition& position, int side,
                    const ShogiInternalMove& move, const ShogiInternalMove* previous,
                    u32 options) {
    TextOut out(text);
    if (!IsNameable(move)) return false;
    const bool drop = move.from >= kFromDrop;
    const u8 code = drop ? MakePiece(side, move.from - kFromDrop) : position.At(move.From());
    const int kind = PieceKind(code);
    const Rivals rivals = FindRivals(position, side, code, move.To(), drop ? Square{-1} : move.From());
    if (!drop && !rivals.originFound) return false;
    const Words words = drop ? Words{} : ChooseWords(side, kind, move.From(), move.To(), rivals);
    const bool dropWord = drop && rivals.count > 0;
    const char* promotion = PromotionWord(side, kind, move);
    const char* name = kif_text::kPieceNames[kind];

    if (options & kNotationSideMark) {
        out.Add(side == kSente ? kif_text::kSenteMark : kif_text::kGoteMark);
    }
    const bool same = previous && previous->to == move.to;
    if (!same || (options & kNotationSquareBeforeSame)) {
        char square[5];
        FormatSquareText(square, move.To());
        out.Add(square);
    }
    if (same) {
        out.Add(kif_text::kSame);
        const bool nothingAfter =
            !words.column && !words.straight && !words.motion && !dropWord && !promotion;
        if ((options & kNotationPadSame) && nothingAfter && std::strlen(name) == 2) {
            out.Add(kif_text::kFullWidthSpace);
        }
    }
    out.Add(name);
    if (words.column) out.Add(words.column);
    if (words.straight) out.Add(kif_text::kStraight);
    if (words.motion) out.Add(words.motion);
    if (dropWord) out.Add(kif_text::kDrop);
    if (promotion) out.Add(promotion);
    return true;
}
