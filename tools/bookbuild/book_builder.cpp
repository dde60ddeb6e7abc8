/*
 * Parses opening lines into moves, plays them on a board and gathers one record per distinct
 * position, then serialises the records. AddFile passes its text to AddText, which sends logical
 * lines to ParseLine; a line with moves goes through PlayLine, and Store files each position in
 * records_. The current set-up and the definitions stay in the builder between lines and between
 * calls. Write lays out the records gathered so far as an index file and a data file, and Verify
 * replays the kept lines against those files, so the order is add, write, verify.
 */
#include "book_builder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "book/book.h"

namespace {

struct SetupName {
    const char* name;
    int code;
};

// The set-ups by the names the opening file uses.
constexpr SetupName kSetupNames[] = {
    {"even", Hv_handicap_even},         {"lance", Hv_handicap_lance},
    {"right-lance", Hv_handicap_right_lance}, {"bishop", Hv_handicap_bishop},
    {"rook", Hv_handicap_rook},         {"rook-lance", Hv_handicap_rook_lance},
    {"two", Hv_handicap_two},           {"four", Hv_handicap_four},
    {"six", Hv_handicap_six},           {"eight", Hv_handicap_eight},
    {"ten", Hv_handicap_ten},           {"bare-king", Hv_handicap_bare_king},
};

// The place of a letter is the drop's offset from kFromDrop, so the order is part of the move
// encoding: P is 0, G is 4, R is 6.
constexpr char kDropLetters[] = "PLNSGBR";
// A def may name other defs; this deep is surely a loop.
constexpr int kMaxDefDepth = 16;

// Takes the file digit first and the rank letter second, while MakeSquare wants row before column:
// "7g" becomes row 6, column 6. On false sq is left as it was.
bool ParseSquare(char file, char rank, int& sq) {
    if (file < '1' || file > '9' || rank < 'a' || rank > 'i') return false;
    sq = MakeSquare(rank - 'a', file - '1');
    return true;
}

// Runs of blanks count as one separator, so no word is ever empty; ParseMoves depends on that when
// it looks at a word's first character.
std::vector<std::string> SplitWords(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Low byte first, whatever the machine's own byte order: 0x1234 is written as 34 12.
void PutU16(std::vector<u8>& out, u32 v) {
    out.push_back(static_cast<u8>(v));
    out.push_back(static_cast<u8>(v >> 8));
}
void PutU32(std::vector<u8>& out, u32 v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<u8>(v >> (8 * i)));
}
// Both files start with these 12 bytes, eight of magic and four of flags that tell index from
// data. Record offsets are counted from the start of the file and so include them.
void PutHeader(std::vector<u8>& out, u32 flags) {
    out.insert(out.end(), kBookHeaderMagic, kBookHeaderMagic + 8);
    PutU32(out, flags);
}

bool WriteFileAtomically(const std::string& path, const std::vector<u8>& bytes) {
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered bytes may reach the disk only at the close, so a full disk can show up here after
    // fwrite has reported success.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        std::remove(temporary.c_str());
        return false;
    }
    // On Windows rename does not replace an existing file, so the old one has to go first. By now
    // the new content is complete under the temporary name.
    std::remove(path.c_str());
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

// Compares origin, target and promotion only; the extra field is ignored because a move read from
// text always has it zero.
bool IsLegal(const CShogiPosition& position, int side, const ShogiInternalMove& move) {
    ShogiMoveEntry legal[kMaxMoves];
    const int n = position.GenerateLegalMoves(side, legal);
    for (int i = 0; i < n; ++i) {
        const ShogiInternalMove& m = legal[i].move;
        if (m.from == move.from && m.to == move.to && m.promote == move.promote) return true;
    }
    return false;
}

}  // namespace

// Examples: "7g7f" gives from = MakeSquare(6, 6) and to = MakeSquare(5, 6); "G*5b" gives from =
// kFromDrop + 4 and to = MakeSquare(1, 4). Only the form is checked here, legality is left to
// PlayLine. On false the move is all zero, since its fields are set only after every part has been
// read.
bool ParseBookMove(const std::string& text, ShogiInternalMove& move) {
    move = ShogiInternalMove{0, 0, 0, 0};
    int to;
    if (text.size() == 4 && text[1] == '*') {
        const char* letter = std::strchr(kDropLetters, text[0]);
        // strchr also finds the terminating zero of kDropLetters, so a zero character in the text
        // would otherwise pass as an eighth piece; *letter rules that out.
        if (!letter || !*letter || !ParseSquare(text[2], text[3], to)) return false;
        move.from = static_cast<u8>(kFromDrop + (letter - kDropLetters));
        move.to = static_cast<u8>(to);
        return true;
    }
    int from;
    // Five characters are accepted only when the last is '+'; other lengths fail in the next test.
    const bool promote = text.size() == 5 && text[4] == '+';
    if ((text.size() != 4 && !promote) || !ParseSquare(text[0], text[1], from) ||
        !ParseSquare(text[2], text[3], to)) {
        return false;
    }
    move.from = static_cast<u8>(from);
    move.to = static_cast<u8>(to);
    move.promote = promote ? 1 : 0;
    return true;
}

// The reverse of ParseBookMove, used for messages. The remainder by 7 folds higher drop codes back
// onto the seven letters, so kFromDrop + 8 prints as L.
std::string BookMoveText(const ShogiInternalMove& move) {
    auto square = [](int sq) {
        return std::string{static_cast<char>('1' + SquareColumn(Square{sq})),
                           static_cast<char>('a' + SquareRow(Square{sq}))};
    };
    if (move.from >= kFromDrop) {
        return std::string{kDropLetters[(move.from - kFromDrop) % 7], '*'} + square(move.to);
    }
    return square(move.from) + square(move.to) + (move.promote ? "+" : "");
}

// Returns false so that a caller can record the message and leave in one statement. A later
// failure overwrites the earlier message.
bool CShogiBookBuilder::Fail(const std::string& where, const std::string& what) {
    error_ = where + ": " + what;
    return false;
}

bool CShogiBookBuilder::AddFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(path, "cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return AddText(path, text.str());
}

bool CShogiBookBuilder::AddText(const std::string& file, const std::string& text) {
    std::istringstream in(text);
    std::string physical, logical;
    int number = 0, start = 0;
    while (std::getline(in, physical)) {
        ++number;
        if (!physical.empty() && physical.back() == '\r') physical.pop_back();
        const size_t hash = physical.find('#');
        // The comment goes before the search for a backslash, so a backslash inside a comment does
        // not continue the line.
        if (hash != std::string::npos) physical.erase(hash);
        // A continued line leaves at least one space in logical, even if it held nothing but the
        // backslash. Empty therefore means that a new logical line starts here.
        if (logical.empty()) start = number;
        // A backslash at the end joins the next line to this one.
        const size_t end = physical.find_last_not_of(" \t");
        if (end != std::string::npos && physical[end] == '\\') {
            logical += physical.substr(0, end) + " ";
            continue;
        }
        logical += physical;
        if (!ParseLine(file + ":" + std::to_string(start), logical)) return false;
        logical.clear();
    }
    // Every completed line clears logical, so text left over means that the last line ended in a
    // backslash.
    if (!logical.empty()) return Fail(file + ":" + std::to_string(start), "continued past the end");
    return true;
}

// Appends the moves to out and replaces each @name by its definition in place: with a defined as
// "7g7f 3c3d", the words "@a 2g2f" give 7g7f, 3c3d, 2g2f. Words are not checked as moves here, and
// on failure out may hold part of the result.
bool CShogiBookBuilder::ParseMoves(const std::string& where, const std::vector<std::string>& words,
                                   size_t first, int depth, std::vector<std::string>& out) {
    if (depth > kMaxDefDepth) return Fail(where, "definitions nest too deep");
    for (size_t i = first; i < words.size(); ++i) {
        if (words[i][0] != '@') {
            out.push_back(words[i]);
            continue;
        }
        auto def = defs_.find(words[i].substr(1));
        if (def == defs_.end()) return Fail(where, "no definition " + words[i]);
        if (!ParseMoves(where, def->second, 0, depth + 1, out)) return false;
    }
    return true;
}

// The first word decides the kind of line: setup, def, or a weight followed by moves. A set-up
// applies to all opening lines after it until the next one, and blank lines are accepted silently.
bool CShogiBookBuilder::ParseLine(const std::string& where, const std::string& text) {
    const std::vector<std::string> words = SplitWords(text);
    if (words.empty()) return true;
    if (words[0] == "setup") {
        if (words.size() != 2) return Fail(where, "setup takes one name");
        for (const SetupName& s : kSetupNames) {
            if (words[1] == s.name) {
                setup_ = s.code;
                return true;
            }
        }
        return Fail(where, "unknown set-up '" + words[1] + "'");
    }
    if (words[0] == "def") {
        if (words.size() < 3) return Fail(where, "def takes a name and moves");
        std::vector<std::string> moves;
        if (!ParseMoves(where, words, 2, 0, moves)) return false;
        // What is stored is already expanded, so a def must come after those it names, and
        // redefining a name later does not alter defs built from it. A repeated name replaces its
        // old moves.
        defs_[words[1]] = moves;
        return true;
    }
    char* end = nullptr;
    const long weight = std::strtol(words[0].c_str(), &end, 10);
    // A non-zero *end rejects trailing characters as in "12x" and words without digits. Numbers
    // too large for long come back from strtol as its limits and fall outside the range.
    if (*end || words[0].empty() || weight < -1000000 || weight > 1000000) {
        return Fail(where, "expected a weight, 'setup' or 'def', not '" + words[0] + "'");
    }
    if (setup_ < 0) return Fail(where, "opening line before any setup");
    std::vector<std::string> texts;
    if (!ParseMoves(where, words, 1, 0, texts)) return false;
    if (texts.empty()) return Fail(where, "opening line without moves");
    Line line{where, setup_, static_cast<int>(weight), {}};
    for (const std::string& t : texts) {
        ShogiInternalMove move;
        if (!ParseBookMove(t, move)) return Fail(where, "cannot read move '" + t + "'");
        line.moves.push_back(move);
    }
    // The line is kept only after it has played to its end, so Verify and LineCount deal with
    // complete lines only.
    if (!PlayLine(line)) return false;
    lines_.push_back(line);
    return true;
}

// Replays the line from its set-up. Verify must start and step in the same way, otherwise it would
// look up other positions than those stored here.
bool CShogiBookBuilder::PlayLine(const Line& line) {
    CShogiPosition position;
    std::memset(&position, 0, sizeof position);
    position.SetupHandicap(line.setup);
    int side = HandicapFirstSide(line.setup);
    for (size_t i = 0; i < line.moves.size(); ++i) {
        const ShogiInternalMove& move = line.moves[i];
        if (!IsLegal(position, side, move)) {
            return Fail(line.where, "move " + std::to_string(i + 1) + " '" + BookMoveText(move) +
                                        "' is not legal for " + (side == kSente ? "sente" : "gote"));
        }
        // Checked before Store because both hands go into the record, whichever side is to move.
        if (position.HandOf(kSente, kPawn) > 16 || position.HandOf(kGote, kPawn) > 16) {
            return Fail(line.where, "more pawns in hand than a record holds");
        }
        // The record pairs a move with the position it is played from, so it must be stored before
        // DoMove changes the board.
        Store(position, side, move, line.weight);
        ShogiUndoInfo undo;
        position.DoMove(side, move, undo);
        side ^= 1;
    }
    return true;
}

// The book keeps positions with sente to move only: a gote-to-move position
// is turned around, its move with it (a drop keeps its hand piece).
void CShogiBookBuilder::Store(const CShogiPosition& position, int side,
                              const ShogiInternalMove& move, int weight) {
    CShogiPosition turned;
    const CShogiPosition* p = &position;
    ShogiInternalMove m = move;
    m.extra = 0;
    if (side == kGote) {
        position.Flip(turned);
        p = &turned;
        if (m.from < kFromDrop) m.from = static_cast<u8>(RotateSquare(m.From()));
        m.to = static_cast<u8>(RotateSquare(m.To()));
    }
    std::vector<u8> bytes;
    // The bytes must add up to the size of RecordKey: one for each of 81 squares, then 2 + 4 for
    // each hand, 93 in all. Sente's hand comes first, after any turning, so equal positions give
    // equal bytes.
    for (int i = 0; i < kSquareCount; ++i) bytes.push_back(p->At(NthSquare(i)));
    PutU16(bytes, p->hands[kSente][0]);
    PutU32(bytes, p->hands[kSente][1]);
    PutU16(bytes, p->hands[kGote][0]);
    PutU32(bytes, p->hands[kGote][1]);
    RecordKey key;
    std::copy(bytes.begin(), bytes.end(), key.begin());

    // Positions are told apart by all their bytes, not by hash. The map holds places in records_
    // rather than pointers, which would break when the vector grows.
    auto found = recordIndex_.find(key);
    if (found == recordIndex_.end()) {
        found = recordIndex_.emplace(key, records_.size()).first;
        records_.push_back(Record{key, ComputeHash(p->board), {}});
    }
    std::vector<BookMove>& moves = records_[found->second].moves;
    for (BookMove& known : moves) {
        // Both moves are seen from sente here, so a gote move merges with its mirror image played
        // by sente in the turned position.
        if (known.move.from == m.from && known.move.to == m.to && known.move.promote == m.promote) {
            // A move that several lines play ranks by the best of them.
            known.weight = std::max(known.weight, weight);
            ++known.lines;
            return;
        }
    }
    moves.push_back(BookMove{m, weight, 1});
}

// Counts distinct moves per position, so a move shared by several lines in the same position
// counts once.
int CShogiBookBuilder::MoveCount() const {
    int n = 0;
    for (const Record& r : records_) n += static_cast<int>(r.moves.size());
    return n;
}

int CShogiBookBuilder::LineCount(int setup) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                          [setup](const Line& l) { return l.setup == setup; }));
}

// The data file holds, per position, 93 bytes of key, one byte of move count and 12 bytes per
// move. A first record with two moves starts at 12 and takes 93 + 1 + 24 = 118 bytes, so the
// second starts at 130. The index holds the entry count, all hash keys, then all offsets in the
// same order.
bool CShogiBookBuilder::Write(const std::string& indexPath, const std::string& dataPath) {
    std::vector<u8> data;
    PutHeader(data, kBookHoldsData);
    struct Entry {
        u64 key;
        u32 offset;
    };
    std::vector<Entry> entries;
    for (const Record& r : records_) {
        // A reader's buffer of kMaxBookMoves, such as the one in Verify, must be able to take a
        // whole record.
        if (r.moves.size() > static_cast<size_t>(kMaxBookMoves)) {
            return Fail(dataPath, "a position has more than " + std::to_string(kMaxBookMoves) +
                                      " moves");
        }
        // The offset is the size of data before the record is appended, so this line has to come
        // before the inserts.
        entries.push_back(Entry{r.key, static_cast<u32>(data.size())});
        data.insert(data.end(), r.position.begin(), r.position.end());
        data.push_back(static_cast<u8>(r.moves.size()));
        for (const BookMove& m : r.moves) {
            data.push_back(m.move.from);
            data.push_back(m.move.to);
            data.push_back(m.move.promote);
            data.push_back(0);
            // A negative weight is written in two's complement: -1 becomes FF FF FF FF.
            PutU32(data, static_cast<u32>(m.weight));
            PutU32(data, static_cast<u32>(m.lines));
        }
    }
    // The reader's binary search expects the keys in descending order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.key > b.key; });
    std::vector<u8> index;
    PutHeader(index, kBookHoldsIndex);
    PutU32(index, static_cast<u32>(entries.size()));
    for (const Entry& e : entries) {
        // Low half first, which makes the key eight bytes in little-endian order.
        PutU32(index, static_cast<u32>(e.key));
        PutU32(index, static_cast<u32>(e.key >> 32));
    }
    for (const Entry& e : entries) PutU32(index, e.offset);
    // Both buffers are complete before either file is touched, so a position with too many moves
    // leaves existing files as they were.
    if (!WriteFileAtomically(indexPath, index)) return Fail(indexPath, "cannot be written");
    if (!WriteFileAtomically(dataPath, data)) return Fail(dataPath, "cannot be written");
    return true;
}

bool CShogiBookBuilder::Verify(const std::string& indexPath, const std::string& dataPath) {
    CShogiPatternBook book;
    if (!book.Open(indexPath.c_str(), dataPath.c_str(), false)) {
        return Fail(indexPath, "the written book cannot be opened");
    }
    // Catches entries lost between writing and opening, before any line is replayed.
    if (book.Count() != PositionCount()) return Fail(indexPath, "the written index is incomplete");
    for (const Line& line : lines_) {
        CShogiPosition position;
        std::memset(&position, 0, sizeof position);
        position.SetupHandicap(line.setup);
        int side = HandicapFirstSide(line.setup);
        for (size_t i = 0; i < line.moves.size(); ++i) {
            ShogiScoredMove found[kMaxBookMoves];
            int n = book.Lookup(side, position, found, kMaxBookMoves);
            // The kept moves are the first n entries, with n replaced by the new count; a book
            // move that is not legal here then shows up as missing.
            n = KeepLegalBookMoves(position, side, found, n);
            const ShogiInternalMove& move = line.moves[i];
            const bool present = std::any_of(found, found + n, [&](const ShogiScoredMove& f) {
                // The line's move is compared unturned, so this also checks that Lookup turns
                // gote's moves back to the real board.
                return f.move.from == move.from && f.move.to == move.to &&
                       f.move.promote == move.promote;
            });
            if (!present) {
                return Fail(line.where, "move " + std::to_string(i + 1) + " '" +
                                            BookMoveText(move) + "' is missing from the written book");
            }
            ShogiUndoInfo undo;
            position.DoMove(side, move, undo);
            side ^= 1;
        }
    }
    return true;
}
