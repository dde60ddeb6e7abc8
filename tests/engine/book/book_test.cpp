// The opening book reader on files made byte by byte here: the layout, the
// turned-around lookup of gote-to-move positions, runs of equal keys, and
// files that are damaged in every way a file from outside can be. Then the
// choice among book moves: legality, weights and the hint list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "book/book.h"
#include "book_bytes.h"
#include "records.h"
#include "usi_text.h"

namespace {

using namespace book_bytes;

// Files named through this helper alone carry no test name. BookFiles adds one with
// TestFilePrefix, but a test calling this directly must choose a file name that no other test here
// uses, and absent.dat must stay a name that nothing writes.
std::string TempPath(const std::string& name) {
    return testing::TempDir() + "hv_book_" + name;
}

// The running test's own file name prefix: test cases may run in parallel
// processes that share the temporary folder.
std::string TestFilePrefix(const std::string& name) {
    // current_test_info returns null while no test is running, and the prefix is then left empty.
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string prefix = test ? std::string(test->test_suite_name()) + "_" + test->name() + "_" : "";
    // Parameterised and typed tests have a slash in their names, which the file system would take
    // for a folder that does not exist.
    for (char& c : prefix) {
        if (c == '/') c = '_';
    }
    return prefix + name;
}

// Opens a book written to two temporary files.
class BookFiles {
public:
    // The constructor writes both files and the destructor deletes them, so the paths are good
    // only during the object's life. Two objects alive in one test need different names, as in
    // ReopeningReplacesTheBook; otherwise the second overwrites the files of the first. A book
    // declared after this object is destroyed before it, while the files still exist.
    explicit BookFiles(const RawBook& raw, const std::string& name = "t")
        : index_(TempPath(TestFilePrefix(name) + "_index.dat")),
          data_(TempPath(TestFilePrefix(name) + "_data.dat")) {
        WriteFile(index_, raw.index);
        WriteFile(data_, raw.data);
    }
    ~BookFiles() {
        std::remove(index_.c_str());
        std::remove(data_.c_str());
    }
    // The last argument is false for reading only; WritableBookCreatesAndKeepsItsIndex passes true
    // to create or update files.
    bool Open(CShogiPatternBook& book) { return book.Open(index_.c_str(), data_.c_str(), false); }
    const std::string& IndexPath() const { return index_; }
    const std::string& DataPath() const { return data_; }

private:
    std::string index_, data_;
};

// ---------------------------------------------------------------------------
// Positions

CShogiPosition Start() {
    CShogiPosition p;
    // With every byte zeroed first, whatever the set-up does not write holds zero rather than
    // leftover stack contents.
    std::memset(&p, 0, sizeof p);
    p.SetupHandicap(Hv_handicap_even);
    return p;
}

// Plays moves from the even start; returns the side to move after them.
int Play(CShogiPosition& p, const std::string& moves) {
    // Sente starts whatever position is handed in, and the side changes after each move, so an odd
    // number of moves returns kGote. Nothing in this loop checks legality, and the undo data is
    // dropped, so callers that still need the old position keep a copy.
    int side = kSente;
    for (const std::string& m : usi_text::Split(moves)) {
        ShogiUndoInfo undo;
        p.DoMove(side, usi_text::Internal(m), undo);
        side ^= 1;
    }
    return side;
}

// Gives the form in which the book stores a position with gote to move: the board turned around so
// that sente is to move. Moves in such a record must be written as seen on the turned board.
CShogiPosition Flipped(const CShogiPosition& p) {
    CShogiPosition f;
    std::memset(&f, 0, sizeof f);
    p.Flip(f);
    f.Rebuild();
    return f;
}

// Copies the internal from, to and promote codes unchanged into the stored move, so the files hold
// the engine's internal square numbers, not the ones usi_text::External gives.
RawMove Raw(const std::string& usi, i32 weight, i32 second = 0) {
    const ShogiInternalMove m = usi_text::Internal(usi);
    return RawMove{m.from, m.to, m.promote, weight, second};
}

// Renders moves as plain text so that whole lists compare in one EXPECT_EQ, order included, with
// readable failures. Weights are left out and need checks of their own.
std::vector<std::string> Texts(const ShogiScoredMove* list, int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
        const ShogiInternalMove& m = list[i].move;
        std::ostringstream s;
        // The codes are byte-sized, and a stream would print them as characters without the casts.
        s << int(m.from) << "-" << int(m.to) << (m.promote ? "+" : "");
        out.push_back(s.str());
    }
    return out;
}

// Expected moves pass through the same formatting as the looked-up ones, so a drop appears on both
// sides with its internal from code.
std::string Text(const std::string& usi) {
    ShogiScoredMove m{usi_text::Internal(usi), 0, 0};
    return Texts(&m, 1)[0];
}

// The list must have room for kMaxBookMoves entries, because that is the limit passed on.
int Lookup(CShogiPatternBook& book, int side, const CShogiPosition& p, ShogiScoredMove* list) {
    return book.Lookup(side, p, list, kMaxBookMoves);
}

// ---------------------------------------------------------------------------
// Reading

TEST(PatternBook, EmptyBookAnswersNothing) {
    BookFiles files(MakeBook({}));
    CShogiPatternBook book;
    ASSERT_TRUE(files.Open(book));
    EXPECT_EQ(book.Count(), 0);
    ShogiScoredMove list[kMaxBookMoves];
    EXPECT_EQ(Lookup(book, kSente, Start(), list), 0);
    // A book that was never opened must answer like an empty one, so callers need no test of their
    // own before a lookup.
    CShogiPatternBook closed;
    EXPECT_EQ(Lookup(closed, kSente, Start(), list), 0);
}

TEST(PatternBook, SenteAndGotePositions) {
    const CShogiPosition start = Start();
    CShogiPosition afterOne = start;
    ASSERT_EQ(Play(afterOne, "7g7f"), kGote);
    // Gote to move after 7g7f: stored turned around, with gote's 3c3d and
    // 8c8d as sente's 7g7f and 2g2f of the turned board.
    RawRecord even{start, {Raw("7g7f", 10, 3), Raw("2g2f", 8, 2), Raw("5g5f", -1, 0)}};
    // Turning the board sends file f to 10 - f and rank r to 10 - r. So 7g7f becomes 3c3d and 2g2f
    // becomes 8c8d, which are the texts expected once the lookup has turned the moves back for
    // gote.
    RawRecord turned{Flipped(afterOne), {Raw("7g7f", 10), Raw("2g2f", 5)}};
    BookFiles files(MakeBook({even, turned}));
    CShogiPatternBook book;
    ASSERT_TRUE(files.Open(book));
    EXPECT_EQ(book.Count(), 2);

    ShogiScoredMove list[kMaxBookMoves];
    int n = Lookup(book, kSente, start, list);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(Texts(list, n), (std::vector<std::string>{Text("7g7f"), Text("2g2f"), Text("5g5f")}));
    EXPECT_EQ(BookWeight(list[0]), 10);
    EXPECT_EQ(BookSecondValue(list[0]), 3);
    // Weights are signed and come back as stored. The lookup does not filter on them;
    // ListBookHints and PickBookMove give them their meaning.
    EXPECT_EQ(BookWeight(list[2]), -1);

    n = Lookup(book, kGote, afterOne, list);
    EXPECT_EQ(Texts(list, n), (std::vector<std::string>{Text("3c3d"), Text("8c8d")}));
    // The same board with the other side to move is another position, but
    // the even start looks the same to both sides.
    EXPECT_EQ(Lookup(book, kSente, afterOne, list), 0);
    n = Lookup(book, kGote, start, list);
    // The same record answers gote because the turned start equals the start. 5g5f stays on its
    // file, since 10 - 5 is 5, and only its ranks change.
    EXPECT_EQ(Texts(list, n), (std::vector<std::string>{Text("3c3d"), Text("8c8d"), Text("5c5d")}));
    // At most max moves are handed out.
    EXPECT_EQ(book.Lookup(kSente, start, list, 2), 2);
    EXPECT_EQ(book.Lookup(kSente, start, list, 0), 0);
}

// The from code of a drop names a hand piece, not a square, so turning the move back must change
// only its target. B*5e is on the centre square and stays put, B*4e becomes B*6e, and the gold
// move 6i7h becomes 4a3b.
TEST(PatternBook, GoteDropKeepsItsHandPiece) {
    // After the bishop exchange 7g7f 3c3d 8h2b+ 3a2b 2g2f gote holds a bishop.
    CShogiPosition p = Start();
    ASSERT_EQ(Play(p, "7g7f 3c3d 8h2b+ 3a2b 2g2f"), kGote);
    // In the turned position sente holds it; B*5e there is gote's B*5e.
    RawRecord r{Flipped(p), {Raw("B*5e", 10), Raw("B*4e", 7), Raw("6i7h", 1)}};
    BookFiles files(MakeBook({r}));
    CShogiPatternBook book;
    ASSERT_TRUE(files.Open(book));
    ShogiScoredMove list[kMaxBookMoves];
    const int n = Lookup(book, kGote, p, list);
    EXPECT_EQ(Texts(list, n), (std::vector<std::string>{Text("B*5e"), Text("B*6e"), Text("4a3b")}));
    // All three survive the legality check for gote, so the turned-back drops use a piece that
    // gote really holds.
    EXPECT_EQ(KeepLegalBookMoves(p, kGote, list, n), 3);
}

// The hands do not enter the key: boards that differ only in hand share
// one, and the lookup must find the right record among them.
TEST(PatternBook, EqualKeysWithDifferentHands) {
    std::vector<RawRecord> records;
    for (int pawns = 0; pawns < 4; ++pawns) {
        // Each record gets its own weight, 10 to 13, which shows which one was found. P*5e would
        // put a second sente pawn on file 5, yet it is expected back: the lookup does not judge
        // legality, KeepLegalBookMoves does.
        RawRecord r{Start(), {Raw(pawns ? "P*5e" : "7g7f", 10 + pawns)}};
        u8 sente[kHandTypes] = {static_cast<u8>(pawns)}, gote[kHandTypes] = {};
        PackHands(sente, r.position.hands[kSente][0], r.position.hands[kSente][1]);
        PackHands(gote, r.position.hands[kGote][0], r.position.hands[kGote][1]);
        records.push_back(r);
    }
    // Other keys around the run, so that it lies inside the index.
    for (const char* moves : {"2g2f", "7g7f", "5g5f", "1g1f", "9g9f", "6g6f"}) {
        RawRecord r{Start(), {Raw("4i5h", 1)}};
        Play(r.position, moves);
        r.position.Rebuild();
        records.push_back(r);
    }
    BookFiles files(MakeBook(records));
    CShogiPatternBook book;
    ASSERT_TRUE(files.Open(book));
    for (int pawns = 0; pawns < 4; ++pawns) {
        SCOPED_TRACE(pawns);
        ShogiScoredMove list[kMaxBookMoves];
        ASSERT_EQ(Lookup(book, kSente, records[pawns].position, list), 1);
        EXPECT_EQ(BookWeight(list[0]), 10 + pawns);
    }
    // Five pawns on the same board give a key that is in the index, but none of the four records
    // has that hand. A matching key alone must not count as a hit.
    RawRecord fivePawns = records[0];
    u8 sente[kHandTypes] = {5}, gote[kHandTypes] = {};
    PackHands(sente, fivePawns.position.hands[kSente][0], fivePawns.position.hands[kSente][1]);
    PackHands(gote, fivePawns.position.hands[kGote][0], fivePawns.position.hands[kGote][1]);
    ShogiScoredMove list[kMaxBookMoves];
    EXPECT_EQ(Lookup(book, kSente, fivePawns.position, list), 0);
}

// The index must run from the largest key to the smallest. Open does not check this and still
// succeeds; the wrong order only shows as a failed lookup.
TEST(PatternBook, KeysInAscendingOrderAreNotFound) {
    std::vector<RawRecord> records;
    for (const char* moves : {"2g2f", "7g7f", "5g5f"}) {
        RawRecord r{Start(), {Raw("4i5h", 1)}};
        Play(r.position, moves);
        r.position.Rebuild();
        records.push_back(r);
    }
    std::vector<u64> keys;
    for (const RawRecord& r : records) keys.push_back(ComputeHash(r.position.board));
    // The largest key is sought because ascending order puts it last, whereas a search of a
    // descending index expects it at the front. The other two keys lie before it, so halving the
    // index leads away from it.
    const size_t largest = static_cast<size_t>(std::max_element(keys.begin(), keys.end()) - keys.begin());
    BookFiles files(MakeBook(records, Order::kAscending));
    CShogiPatternBook book;
    ASSERT_TRUE(files.Open(book));
    ShogiScoredMove list[kMaxBookMoves];
    EXPECT_EQ(Lookup(book, kSente, records[largest].position, list), 0);
}

// A block appended to other data is found through the footer at the end.
TEST(PatternBook, BlocksFoundThroughTheirFooter) {
    RawRecord r{Start(), {Raw("7g7f", 10)}};
    RawBook plain = MakeBook({r});
    RawBook appended;
    // Thirty-seven filler bytes push each block away from offset 0, so no header magic stands at
    // the start of the file.
    for (Bytes* part : {&appended.index, &appended.data}) part->assign(37, 0x5A);
    appended.data.insert(appended.data.end(), plain.data.begin(), plain.data.end());
    // The length counts the whole block, footer included, so the reader can step back from the end
    // of the file. Here the file size less this length is 37, exactly where the header begins.
    Footer(appended.data, static_cast<u32>(plain.data.size() + kBookMarkSize));
    appended.index.insert(appended.index.end(), plain.index.begin(), plain.index.end());
    Footer(appended.index, static_cast<u32>(plain.index.size() + kBookMarkSize));
    // The offsets stay relative to the data block's base.

    BookFiles files(appended, "footer");
    CShogiPatternBook book;
    ASSERT_TRUE(files.Open(book));
    ShogiScoredMove list[kMaxBookMoves];
    ASSERT_EQ(Lookup(book, kSente, Start(), list), 1);
    EXPECT_EQ(BookWeight(list[0]), 10);
}

TEST(PatternBook, CombinedFileServesAsBoth) {
    RawRecord r{Start(), {Raw("7g7f", 10), Raw("2g2f", 9)}};
    // Header with both flags, the index part, then the record.
    Bytes combined;
    Header(combined, kBookHoldsIndex | kBookHoldsData);
    // The header is followed by the four-byte count and one entry of an eight-byte key and a
    // four-byte offset. The record offset has to be known before the index is written, and the
    // assertion below confirms the sum.
    const u32 recordAt = kBookMarkSize + 4 + 12;
    IndexSection(combined, {Entry{ComputeHash(r.position.board), recordAt}});
    ASSERT_EQ(combined.size(), recordAt);
    Record(combined, r);
    const std::string path = TempPath("combined.dat");
    WriteFile(path, combined);
    CShogiPatternBook book;
    ASSERT_TRUE(book.Open(path.c_str(), path.c_str(), false));
    ShogiScoredMove list[kMaxBookMoves];
    EXPECT_EQ(Lookup(book, kSente, Start(), list), 2);
    EXPECT_TRUE(book.Close());
    std::remove(path.c_str());
}

// Each case damages a fresh copy of one good pair. Open must then return false and leave the book
// closed, with a count of 0 and no answers, rather than half loaded.
TEST(PatternBook, DamagedFilesLeaveTheBookEmpty) {
    RawRecord r{Start(), {Raw("7g7f", 10)}};
    const RawBook good = MakeBook({r});
    struct Damage {
        const char* what;
        RawBook book;
    };
    std::vector<Damage> damages;
    auto with = [&](const char* what, auto change) {
        RawBook b = good;
        change(b);
        damages.push_back(Damage{what, b});
    };
    with("bad index magic", [](RawBook& b) { b.index[3] ^= 1; });
    with("bad data magic", [](RawBook& b) { b.data[0] ^= 1; });
    // Byte 8 is the low byte of the flags, straight after the eight magic bytes. Each file must
    // carry the flag for the role it is opened in.
    with("index flag missing", [](RawBook& b) { b.index[8] = kBookHoldsData; });
    with("data flag missing", [](RawBook& b) { b.data[8] = kBookHoldsIndex; });
    with("empty index file", [](RawBook& b) { b.index.clear(); });
    with("index shorter than a header", [](RawBook& b) { b.index.resize(7); });
    with("index without its count", [](RawBook& b) { b.index.resize(kBookMarkSize + 2); });
    // Byte 12 starts the count. Two entries would need 24 bytes after it, but the file has only
    // 12.
    with("count beyond the file", [](RawBook& b) { b.index[12] = 2; });
    // The count becomes 4294967295. At 12 bytes an entry the size no longer fits in 32 bits, so a
    // check done in that width would wrap around.
    with("huge count", [](RawBook& b) { std::fill(b.index.begin() + 12, b.index.begin() + 16, 0xFF); });
    with("offsets cut off", [](RawBook& b) { b.index.pop_back(); });
    // Clearing the first magic byte makes the header at offset 0 unrecognisable, so in this and
    // the next two cases the footer decides.
    with("footer longer than the file", [](RawBook& b) {
        b.index[0] = 0;
        Footer(b.index, 100000);
    });
    // A header and a footer alone take 24 bytes, so a length of 20 cannot describe a block.
    with("footer shorter than a block", [](RawBook& b) {
        b.index[0] = 0;
        Footer(b.index, 20);
    });
    // The size is taken before the footer is added, so the length is 12 bytes short. Stepping back
    // 28 bytes from the end of the 40-byte file lands on the count at offset 12 instead of on the
    // header.
    with("footer pointing at no header", [](RawBook& b) {
        b.index[0] = 0;
        Footer(b.index, static_cast<u32>(b.index.size()));
    });
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        BookFiles files(d.book, "damaged");
        CShogiPatternBook book;
        EXPECT_FALSE(files.Open(book));
        EXPECT_FALSE(book.IsOpen());
        EXPECT_EQ(book.Count(), 0);
        ShogiScoredMove list[kMaxBookMoves];
        EXPECT_EQ(Lookup(book, kSente, Start(), list), 0);
    }
    CShogiPatternBook book;
    BookFiles files(good, "missing");
    // Both files are needed: a null or absent path on either side fails, even when the other file
    // is intact.
    EXPECT_FALSE(book.Open(files.IndexPath().c_str(), nullptr, false));
    EXPECT_FALSE(book.Open(nullptr, files.DataPath().c_str(), false));
    EXPECT_FALSE(book.Open(files.IndexPath().c_str(), TempPath("absent.dat").c_str(), false));
    EXPECT_FALSE(book.Open(TempPath("absent.dat").c_str(), files.DataPath().c_str(), false));
}

// Unlike damage to a header or the index, a bad record does not stop the book from opening. The
// lookup returns nothing for a record it cannot read in full, but drops just the one move when
// only that move is malformed.
TEST(PatternBook, DamagedRecordsAreSkipped) {
    const CShogiPosition start = Start();
    RawRecord r{start, {Raw("7g7f", 10), Raw("2g2f", 9)}};
    struct Case {
        const char* what;
        int expected;
        RawBook book;
    };
    std::vector<Case> cases;
    auto with = [&](const char* what, int expected, auto change) {
        RawBook b = MakeBook({r});
        change(b);
        cases.push_back(Case{what, expected, b});
    };
    // With a single entry the offset follows the header, the four-byte count and one eight-byte
    // key.
    const size_t offsetAt = kBookMarkSize + 4 + 8;
    with("intact", 2, [](RawBook&) {});
    // The record starts at offset 12, so setting the second byte to 0x40 gives 16396, far past the
    // end.
    with("offset beyond the data", 0, [&](RawBook& b) { b.index[offsetAt + 1] = 0x40; });
    // This offset lies inside the file, but only ten bytes remain there, fewer than the fixed part
    // of a record needs.
    with("offset near the end", 0, [&](RawBook& b) {
        const u32 at = static_cast<u32>(b.data.size() - 10);
        for (int i = 0; i < 4; ++i) b.index[offsetAt + i] = static_cast<u8>(at >> (8 * i));
    });
    // Byte 93 of a record is its move count, after 81 squares and 12 bytes of hands. The file ends
    // after two moves, so a claim of three rejects the whole record.
    with("move count past the record", 0, [](RawBook& b) { b.data[kBookMarkSize + 93] = 3; });
    with("move count far past the record", 0, [](RawBook& b) { b.data[kBookMarkSize + 93] = 255; });
    with("moves cut off", 0, [](RawBook& b) { b.data.resize(b.data.size() - 1); });
    with("record cut off", 0, [](RawBook& b) { b.data.resize(kBookMarkSize + 50); });
    // From here on one byte of the first 12-byte move is spoiled, and the second move must still
    // be returned.
    with("a move naming no square", 1, [](RawBook& b) { b.data[kBookMarkSize + kBookRecordSize + 1] = 0x99; });
    with("a move from no square", 1, [](RawBook& b) { b.data[kBookMarkSize + kBookRecordSize] = 0x0F; });
    with("a drop of no hand piece", 1, [](RawBook& b) { b.data[kBookMarkSize + kBookRecordSize] = 247; });
    with("a promotion byte of 2", 1, [](RawBook& b) { b.data[kBookMarkSize + kBookRecordSize + 2] = 2; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BookFiles files(c.book, "record");
        CShogiPatternBook book;
        ASSERT_TRUE(files.Open(book));
        ShogiScoredMove list[kMaxBookMoves];
        EXPECT_EQ(Lookup(book, kSente, start, list), c.expected);
    }
    // A broken record does not hide an intact one with the same key.
    RawRecord other = r;
    u8 sente[kHandTypes] = {1}, gote[kHandTypes] = {};
    PackHands(sente, other.position.hands[kSente][0], other.position.hands[kSente][1]);
    PackHands(gote, other.position.hands[kGote][0], other.position.hands[kGote][1]);
    RawBook b = MakeBook({other, r});
    // Equal keys keep their order: the hand-holding record's entry comes
    // first; point it far outside the data.
    ASSERT_EQ(ComputeHash(start.board), ComputeHash(other.position.board));
    const size_t firstOffsetOfTwo = kBookMarkSize + 4 + 2 * 8;
    for (int i = 0; i < 4; ++i) b.index[firstOffsetOfTwo + i] = 0xEE;
    BookFiles files(b, "run");
    CShogiPatternBook book;
    ASSERT_TRUE(files.Open(book));
    ShogiScoredMove list[kMaxBookMoves];
    // The search has to go on past the unreadable entry to the next one with the same key.
    EXPECT_EQ(Lookup(book, kSente, start, list), 2);
    EXPECT_EQ(Lookup(book, kSente, other.position, list), 0);
}

// Opening with true creates missing files. Leftovers from an earlier run are deleted first, since
// they would turn creation into an update.
TEST(PatternBook, WritableBookCreatesAndKeepsItsIndex) {
    const std::string index = TempPath("new_index.dat"), data = TempPath("new_data.dat");
    std::remove(index.c_str());
    std::remove(data.c_str());
    {
        CShogiPatternBook book;
        ASSERT_TRUE(book.Open(index.c_str(), data.c_str(), true));
        EXPECT_EQ(book.Count(), 0);
        EXPECT_TRUE(book.Close());
    }
    CShogiPatternBook book;
    // Reopening for reading shows that closing left valid headers and an empty index on disk.
    ASSERT_TRUE(book.Open(index.c_str(), data.c_str(), false));
    EXPECT_EQ(book.Count(), 0);
    book.Close();

    // An existing book opened for update is written back unchanged.
    RawRecord r{Start(), {Raw("7g7f", 10)}};
    BookFiles files(MakeBook({r}), "update");
    const Bytes before = ReadFile(files.IndexPath());
    ASSERT_TRUE(book.Open(files.IndexPath().c_str(), files.DataPath().c_str(), true));
    EXPECT_EQ(book.Count(), 1);
    EXPECT_TRUE(book.Close());
    EXPECT_EQ(ReadFile(files.IndexPath()), before);
    std::remove(index.c_str());
    std::remove(data.c_str());
}

TEST(PatternBook, ReopeningReplacesTheBook) {
    RawRecord a{Start(), {Raw("7g7f", 10)}};
    RawRecord b{Start(), {Raw("2g2f", 3), Raw("5g5f", 2)}};
    BookFiles first(MakeBook({a}), "first"), second(MakeBook({b}), "second");
    CShogiPatternBook book;
    ASSERT_TRUE(first.Open(book));
    ASSERT_TRUE(second.Open(book));
    ShogiScoredMove list[kMaxBookMoves];
    EXPECT_EQ(Lookup(book, kSente, Start(), list), 2);
    RawBook broken = MakeBook({a});
    broken.index[0] ^= 1;
    BookFiles third(broken, "third");
    // A failed Open also discards the book that was loaded before, so the two moves of the second
    // book must be gone.
    EXPECT_FALSE(third.Open(book));
    EXPECT_EQ(Lookup(book, kSente, Start(), list), 0);
}

// ---------------------------------------------------------------------------
// Choosing

ShogiScoredMove Scored(const std::string& usi, i32 weight) {
    return ShogiScoredMove{usi_text::Internal(usi), weight, 0};
}

// Each rejected move fails differently: 7g7e goes two squares, 2h2b+ is blocked by the pawn on 2g,
// P*5e has no pawn in hand, and 3c3d moves a gote piece.
TEST(BookChoice, OnlyLegalMovesLeaveTheBook) {
    const CShogiPosition start = Start();
    ShogiScoredMove list[] = {Scored("7g7f", 1), Scored("7g7e", 9), Scored("5i5h", 2),
                              Scored("2h2b+", 9), Scored("P*5e", 9), Scored("3c3d", 9), Scored("2g2f", 3)};
    // The list is filtered in place. The survivors move to the front in their old order, and
    // entries past the returned count mean nothing.
    const int n = KeepLegalBookMoves(start, kSente, list, 7);
    EXPECT_EQ(Texts(list, n), (std::vector<std::string>{Text("7g7f"), Text("5i5h"), Text("2g2f")}));
}

// Two moves share the top weight of 10. Over forty seeds both must turn up, and the moves weighing
// 5 and 3 never.
TEST(BookChoice, HighestWeightChosenAtRandomAmongEquals) {
    std::set<int> chosen;
    for (u32 seed = 1; seed <= 40; ++seed) {
        ShogiScoredMove list[] = {Scored("7g7f", 5), Scored("2g2f", 10), Scored("5g5f", 10), Scored("1g1f", 3)};
        CShogiRandom random(seed);
        ShogiInternalMove move;
        ASSERT_TRUE(PickBookMove(random, list, 4, move));
        chosen.insert(move.from);
        EXPECT_TRUE(move.from == usi_text::Internal("2g2f").from || move.from == usi_text::Internal("5g5f").from);
    }
    EXPECT_EQ(chosen.size(), 2u);

    // Weights only rank the moves against each other: a lone move of weight -5 is still picked.
    // Only an empty list returns false.
    ShogiScoredMove only[] = {Scored("7g7f", -5)};
    CShogiRandom random(7);
    ShogiInternalMove move;
    ASSERT_TRUE(PickBookMove(random, only, 1, move));
    EXPECT_EQ(move.from, usi_text::Internal("7g7f").from);
    EXPECT_FALSE(PickBookMove(random, only, 0, move));
}

TEST(BookChoice, HintList) {
    const ShogiScoredMove list[] = {Scored("7g7f", 10), Scored("2g2f", -1), Scored("7g7f", 3),
                                    Scored("5g5f", -2), Scored("6g6f", 0), Scored("P*5e", 4)};
    ShogiMove out[8];
    // Six moves shrink to four: the second 7g7f is a duplicate and the weight -2 hides 5g5f, while
    // weights of -1 and 0 are still shown.
    ASSERT_EQ(ListBookHints(list, 6, out, 8), 4);
    const ShogiMove expected[] = {usi_text::External("7g7f"), usi_text::External("2g2f"),
                                  usi_text::External("6g6f"), usi_text::External("P*5e")};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(out[i].from, expected[i].from) << i;
        EXPECT_EQ(out[i].to, expected[i].to) << i;
        EXPECT_EQ(out[i].promote, expected[i].promote) << i;
    }
    // In the external form a drop is the hand piece added to Hv_from_drop.
    EXPECT_EQ(out[3].from, Hv_from_drop + kPawn);
    EXPECT_EQ(ListBookHints(list, 6, out, 2), 2);
    EXPECT_EQ(ListBookHints(list, 6, out, 0), 0);
    // A negative limit counts as no room at all.
    EXPECT_EQ(ListBookHints(list, 6, out, -3), 0);
}

}  // namespace
