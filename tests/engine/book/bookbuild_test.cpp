// The book builder: opening lines in, book files out, read back with the
// engine's own book reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "book/book.h"
#include "book_builder.h"
#include "usi_text.h"

namespace {

// These names do not include the running test, so each test that builds a book passes a name of
// its own to BuiltBook; sharing one would let parallel runs overwrite each other's files.
std::string TempPath(const std::string& name) {
    return testing::TempDir() + "hv_bookbuild_" + name;
}

// A builder's output, opened.
class BuiltBook {
public:
    // The three steps depend on each other and stop at the first failure: files that were not
    // written are not verified, and files that fail verification are not opened. Tests assert
    // Written() before using Book(), and print the builder's error if it is false.
    explicit BuiltBook(CShogiBookBuilder& builder, const std::string& name = "b")
        : index_(TempPath(name + "_index.dat")), data_(TempPath(name + "_data.dat")) {
        written_ = builder.Write(index_, data_) && builder.Verify(index_, data_) &&
                   book_.Open(index_.c_str(), data_.c_str(), false);
    }
    ~BuiltBook() {
        // The book is closed before its files are removed, because some systems refuse to delete a
        // file that is still open.
        book_.Close();
        std::remove(index_.c_str());
        std::remove(data_.c_str());
    }
    bool Written() const { return written_; }
    CShogiPatternBook& Book() { return book_; }

private:
    std::string index_, data_;
    CShogiPatternBook book_;
    bool written_;
};

// Keeps the side next to the board, since a lookup needs both and the same board with the other
// side to move is another position.
struct Played {
    CShogiPosition position;
    int side;
};

// Plays the moves on from a set-up, beginning with the side that HandicapFirstSide names: sente in
// the even game, the giver gote in a handicap game. An empty move list gives the starting position
// itself.
Played After(int setup, const std::string& moves) {
    Played p;
    std::memset(&p.position, 0, sizeof p.position);
    p.position.SetupHandicap(setup);
    p.side = HandicapFirstSide(setup);
    for (const std::string& m : usi_text::Split(moves)) {
        ShogiUndoInfo undo;
        p.position.DoMove(p.side, usi_text::Internal(m), undo);
        p.side ^= 1;
    }
    return p;
}

// One book move as the tests compare it. The builder stores the number of lines that play a move
// as its second value, which is what lines holds.
struct Found {
    std::string move;
    i32 weight, lines;
    bool operator==(const Found& o) const { return move == o.move && weight == o.weight && lines == o.lines; }
};
// Lets a failed comparison print a move as, for example, 7g7f/10/3.
std::ostream& operator<<(std::ostream& out, const Found& f) {
    return out << f.move << "/" << f.weight << "/" << f.lines;
}

// Returns the moves in lookup order, so expected lists must match in order too. A position that is
// not in the book gives an empty list.
std::vector<Found> Moves(CShogiPatternBook& book, const Played& p) {
    ShogiScoredMove list[kMaxBookMoves];
    const int n = book.Lookup(p.side, p.position, list, kMaxBookMoves);
    std::vector<Found> out;
    for (int i = 0; i < n; ++i) {
        out.push_back(Found{BookMoveText(list[i].move), BookWeight(list[i]), BookSecondValue(list[i])});
    }
    return out;
}

// The definition only names a run of moves and is not a line itself, and the backslash joins two
// rows into one, so this text holds five lines: four for the even game and one handicap line.
const char kLines[] =
    "# two openings and a handicap line\n"
    "setup even\n"
    "def exchange 7g7f 3c3d 8h2b+ 3a2b\n"
    "10 @exchange B*4e      # a drop by sente\n"
    "6  @exchange 2g2f B*4e # and one by gote\n"
    "10 7g7f 8c8d \\\n"
    "   2g2f 4a3b\n"
    "4  2g2f 8c8d 7g7f 3c3d\n"
    "setup two\n"
    "10 6c6d 7g7f 5c5d\n";

TEST(BookBuilder, RoundTrip) {
    CShogiBookBuilder builder;
    ASSERT_TRUE(builder.AddText("lines.txt", kLines)) << builder.Error();
    EXPECT_EQ(builder.Lines().size(), 5u);
    EXPECT_EQ(builder.LineCount(Hv_handicap_even), 4);
    EXPECT_EQ(builder.LineCount(Hv_handicap_two), 1);
    BuiltBook built(builder);
    ASSERT_TRUE(built.Written()) << builder.Error();
    CShogiPatternBook& book = built.Book();

    // Shared first moves merge: the weight is the best line's, the second
    // value counts the lines.
    EXPECT_EQ(Moves(book, After(0, "")),
              (std::vector<Found>{{"7g7f", 10, 3}, {"2g2f", 4, 1}}));
    // Gote to move: found as its turned twin and turned back.
    EXPECT_EQ(Moves(book, After(0, "7g7f")), (std::vector<Found>{{"3c3d", 10, 2}, {"8c8d", 10, 1}}));
    // The two lines through the definition part here, with weights 10 and 6, so nothing merges and
    // each move counts one line.
    EXPECT_EQ(Moves(book, After(0, "7g7f 3c3d 8h2b+ 3a2b")),
              (std::vector<Found>{{"B*4e", 10, 1}, {"2g2f", 6, 1}}));
    // A gote drop keeps its hand piece and has its square turned.
    EXPECT_EQ(Moves(book, After(0, "7g7f 3c3d 8h2b+ 3a2b 2g2f")), (std::vector<Found>{{"B*4e", 6, 1}}));
    // A transposition: 2g2f 8c8d 7g7f reaches what 7g7f 8c8d 2g2f does,
    // and the position holds the moves of both lines.
    EXPECT_EQ(Moves(book, After(0, "2g2f 8c8d")), (std::vector<Found>{{"7g7f", 4, 1}}));
    // After two moves the orders 7g7f 8c8d and 2g2f 8c8d are still different positions, so neither
    // sees the other line's move. They meet only after the third move.
    EXPECT_EQ(Moves(book, After(0, "7g7f 8c8d")), (std::vector<Found>{{"2g2f", 10, 1}}));
    EXPECT_EQ(Moves(book, After(0, "2g2f 8c8d 7g7f")),
              (std::vector<Found>{{"4a3b", 10, 1}, {"3c3d", 4, 1}}));
    // The handicap line starts with the giver, gote.
    EXPECT_EQ(Moves(book, After(Hv_handicap_two, "")), (std::vector<Found>{{"6c6d", 10, 1}}));
    EXPECT_EQ(Moves(book, After(Hv_handicap_two, "6c6d")), (std::vector<Found>{{"7g7f", 10, 1}}));
    // Positions after the last move of a line are not in the book.
    EXPECT_TRUE(Moves(book, After(Hv_handicap_two, "6c6d 7g7f 5c5d")).empty());
    EXPECT_TRUE(Moves(book, After(0, "5g5f")).empty());
}

// Follows one book from text through lookup to hints and choice. The lines of weight 10 and 3 both
// start with 7g7f and merge at 10, so five lines leave four first moves.
TEST(BookBuilder, HintsFromTheBuiltBook) {
    CShogiBookBuilder builder;
    ASSERT_TRUE(builder.AddText("hints.txt",
                                "setup even\n"
                                "10 7g7f\n5 2g2f\n-1 5g5f\n-2 1g1f\n3 7g7f 3c3d\n"))
        << builder.Error();
    BuiltBook built(builder, "hints");
    ASSERT_TRUE(built.Written()) << builder.Error();
    const Played start = After(0, "");
    ShogiScoredMove list[kMaxBookMoves];
    const int n = built.Book().Lookup(kSente, start.position, list, kMaxBookMoves);
    ASSERT_EQ(n, 4);
    ShogiMove hints[8];
    ASSERT_EQ(ListBookHints(list, n, hints, 8), 3);  // 1g1f is played but never shown
    EXPECT_EQ(hints[0].from, usi_text::External("7g7f").from);
    EXPECT_EQ(hints[2].from, usi_text::External("5g5f").from);
    CShogiRandom random(3);
    ShogiInternalMove chosen;
    // 7g7f alone has the highest weight, so the outcome does not depend on the seed.
    ASSERT_TRUE(PickBookMove(random, list, n, chosen));
    EXPECT_EQ(BookMoveText(chosen), "7g7f");
}

// Each message gives the file, the row and the fault. Moves are counted from 1, and a move's side
// follows from the set-up, so 7g7f as the first move after setup two is judged as gote's. A fault
// in a continued line is reported at the row where that line begins, with blank rows counted.
TEST(BookBuilder, FaultsNameTheirLine) {
    struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"setup even\n10 7g7f 3c3d\n10 7g7f 7g7e\n", "f.txt:3: move 2 '7g7e' is not legal for gote"},
        {"setup even\n\n10 7g7f \\\n 3c3d 2b8h+\n", "f.txt:3: move 3 '2b8h+' is not legal for sente"},
        {"10 7g7f\n", "f.txt:1: opening line before any setup"},
        {"setup evenly\n", "f.txt:1: unknown set-up 'evenly'"},
        {"setup even\nten 7g7f\n", "f.txt:2: expected a weight, 'setup' or 'def', not 'ten'"},
        {"setup even\n10 7g7f @nothing\n", "f.txt:2: no definition @nothing"},
        {"setup even\n10 7g7f 3c3\n", "f.txt:2: cannot read move '3c3'"},
        {"setup even\n10 7g7f X*5e\n", "f.txt:2: cannot read move 'X*5e'"},
        {"setup even\n10\n", "f.txt:2: opening line without moves"},
        {"setup even\n10 7g7f \\\n", "f.txt:2: continued past the end"},
        {"setup two\n10 7g7f\n", "f.txt:2: move 1 '7g7f' is not legal for gote"},
        {"def a @b\n", "f.txt:1: no definition @b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new builder for each case keeps set-ups and errors from carrying over.
        CShogiBookBuilder builder;
        EXPECT_FALSE(builder.AddText("f.txt", c.text));
        EXPECT_EQ(builder.Error(), c.error);
    }
    CShogiBookBuilder builder;
    EXPECT_FALSE(builder.AddFile(TempPath("absent.txt")));
    EXPECT_NE(builder.Error().find("cannot be read"), std::string::npos);
}

// Parsing and printing must be exact inverses. The parser judges only the form: files 1 to 9,
// ranks a to i, a capital letter and a star for drops, and at most one plus at the end. Anything
// short or left over is refused.
TEST(BookBuilder, MoveText) {
    for (const char* text : {"7g7f", "2b8h+", "P*5e", "R*1a", "9i1a"}) {
        ShogiInternalMove m;
        ASSERT_TRUE(ParseBookMove(text, m)) << text;
        EXPECT_EQ(BookMoveText(m), text);
    }
    for (const char* text : {"", "7g7", "0g7f", "7j7f", "7g7f=", "p*5e", "P*5", "P-5e", "7g7f++"}) {
        ShogiInternalMove m;
        EXPECT_FALSE(ParseBookMove(text, m)) << text;
    }
}

// The book that ships with the game.
TEST(ShippedBook, CoversEverySetUpTheGameOffers) {
    CShogiBookBuilder builder;
    ASSERT_TRUE(builder.AddFile(KV_OPENINGS_FILE)) << builder.Error();
    // The set-up numbers run from 0 to 11 without 2, here and in the loop below. The even game,
    // number 0, must have at least 100 lines and each other set-up at least 4.
    for (int setup : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11}) {
        EXPECT_GE(builder.LineCount(setup), setup == 0 ? 100 : 4) << "set-up " << setup;
    }
    // The minimums above add up to only 140 lines, so this total asks for more than they do.
    EXPECT_GE(builder.Lines().size(), 200u);
    EXPECT_GE(builder.PositionCount(), 1800);
    BuiltBook built(builder, "shipped");
    ASSERT_TRUE(built.Written()) << builder.Error();
    // The side that starts has a choice of book moves in every set-up.
    for (int setup : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11}) {
        SCOPED_TRACE(setup);
        // Set-ups 9 and above need just one first move; the others need two.
        EXPECT_GE(Moves(built.Book(), After(setup, "")).size(), setup >= 9 ? 1u : 2u);
    }
}

}  // namespace
