// The book-move hints: the figure on every book move's destination in the
// even start at a level that reads the book, and the origin and destination
// marks of the hovered hint, read from frames seen from straight above.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "MatchScreen.h"
#include "match/FormulaRilla.h"
#include "match/ShogiEngine.h"
#include "system/GlobalParameter.h"

namespace {

using matchscreen::CountDiffering;
using matchscreen::MatchScreenTest;
using matchscreen::Red;
using matchscreen::Green;

constexpr float kCell = 0.03333f;
constexpr uint8_t kDrop = 0xF0;

struct Empty {
    FormulaRilla::HandCells cells;
    Empty() {
        for (auto& row : cells) std::fill(row, row + FormulaRilla::kHandColumns, FormulaRilla::kEmptyCell);
    }
};

class MatchHintsTest : public MatchScreenTest {
protected:
    void SetUp() override {
        MatchScreenTest::SetUp();
        LookDown(0.6f);
        hints_ = new FormulaRilla(kCell);
    }

    // A square's cell centre on the playing surface, and the point of the
    // cell's far-right quarter that the figure (standing a little towards
    // the player) leaves free.
    static POINT Cell(int square) {
        return Project((4 - square % 9) * kCell, 0.02f, (4 - square / 9) * kCell);
    }
    static POINT CellCorner(int square) {
        return Project((4 - square % 9) * kCell - 0.011f, 0.02f, (4 - square / 9) * kCell + 0.011f);
    }
    static POINT HandCell(int column, int row) {
        return Project(0.183315f + column * kCell, 0.0f, 0.09999f - row * kCell);
    }
    static bool IsMark(uint32_t pixel) {  // 0x80FF0000 over black
        return std::abs(Red(pixel) - 128) <= 4 && Green(pixel) <= 4;
    }

    FormulaRilla* hints_ = nullptr;
};

TEST_F(MatchHintsTest, FiguresStandOnTheBookMovesOfTheEvenStart) {
    GlobalParameter::GetInstance()->PlayerTern = 0;
    GlobalParameter::GetInstance()->Handicap = 0;
    ShogiEngine engine;
    ASSERT_TRUE(engine.Init(5, 0, 1));
    std::vector<ShogiMove> book;
    engine.GetPatternMoves(book);
    ASSERT_FALSE(book.empty()) << "level 5 reads the book under halvexa/";

    hints_->SetHint(book, Empty().cells, -1, -1);
    const gfxtest::Image shown = Frame();
    std::vector<bool> isDestination(81, false);
    for (const ShogiMove& move : book) {
        isDestination[move.to] = true;
        EXPECT_GT(CountDiffering(shown, Cell(move.to), 3, 0), 0) << "no figure on square " << int(move.to);
        EXPECT_FALSE(IsMark(shown.At(Cell(move.from).x, Cell(move.from).y))) << "nothing hovered";
    }
    for (int square = 0; square < 81; ++square) {
        if (!isDestination[square] && square / 9 <= 3) {  // the far side: no book move lands there
            EXPECT_EQ(0, CountDiffering(shown, Cell(square), 3, 0)) << "figure on square " << square;
        }
    }

    // Hovering a figure marks the move's origin, the player's own piece.
    const ShogiMove first = book.front();
    ASSERT_LE(first.from, 80) << "the first book move of the start is a board move";
    EXPECT_EQ(0u, engine.GetState().squares[first.from] & 0x10);
    hints_->SetHint(book, Empty().cells, 8 - first.to % 9, first.to / 9);
    const gfxtest::Image hovered = Frame();
    EXPECT_TRUE(IsMark(hovered.At(Cell(first.from).x, Cell(first.from).y)));
    EXPECT_TRUE(IsMark(hovered.At(CellCorner(first.to).x, CellCorner(first.to).y)));

    // The position changes with the player's move: its hints go with it.
    hints_->ClearHint();
    const gfxtest::Image cleared = Frame();
    EXPECT_EQ(0, CountDiffering(cleared, {cleared.width / 2, cleared.height / 2}, cleared.height / 2, 0));
}

TEST_F(MatchHintsTest, HoveredHintMarksItsOriginAndDestination) {
    Empty grid;
    grid.cells[6][0] = 3;  // two silvers: the later cell is the origin
    grid.cells[6][2] = 3;
    grid.cells[7][0] = 0;
    const ShogiMove pawnUp = {60, 51, 0, 0};
    const ShogiMove silverDrop = {static_cast<uint8_t>(kDrop | 3), 40, 0, 0};
    const ShogiMove goldDrop = {static_cast<uint8_t>(kDrop | 4), 40, 0, 0};  // none in hand
    struct Case {
        const char* name;
        std::vector<ShogiMove> moves;
        int hoverSquare;  // -1: off the board
        int markedSquare;  // board origin, -1 none
        POINT markedHand;  // hand origin, {-1, -1} none
        bool destinationMarked;
    };
    const Case cases[] = {
        {"pawn one step", {pawnUp}, 51, 60, {-1, -1}, true},
        {"silver drop", {silverDrop, pawnUp}, 40, -1, {2, 6}, true},
        {"first of two on one cell", {goldDrop, silverDrop}, 40, -1, {-1, -1}, true},
        {"not on a figure", {pawnUp, silverDrop}, 41, -1, {-1, -1}, false},
        {"off the board", {pawnUp, silverDrop}, -1, -1, {-1, -1}, false},
        {"no hints", {}, 51, -1, {-1, -1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int column = c.hoverSquare < 0 ? -1 : 8 - c.hoverSquare % 9;
        const int row = c.hoverSquare < 0 ? -1 : c.hoverSquare / 9;
        hints_->SetHint(c.moves, grid.cells, column, row);
        const gfxtest::Image image = Frame();
        EXPECT_EQ(c.markedSquare == 60, IsMark(image.At(Cell(60).x, Cell(60).y)));
        for (int r : {6, 7}) {
            for (int h = 0; h < 3; ++h) {
                const POINT p = HandCell(h, r);
                EXPECT_EQ(c.markedHand.x == h && c.markedHand.y == r, IsMark(image.At(p.x, p.y)))
                    << "hand cell " << h << ", " << r;
            }
        }
        if (c.hoverSquare >= 0) {
            const POINT corner = CellCorner(c.hoverSquare);
            EXPECT_EQ(c.destinationMarked, IsMark(image.At(corner.x, corner.y)));
        }
        for (const ShogiMove& move : c.moves) {
            EXPECT_GT(CountDiffering(image, Cell(move.to), 3, 0), 0) << "the figure stands on every hint";
        }
        if (c.moves.empty()) {
            EXPECT_EQ(0, CountDiffering(image, {image.width / 2, image.height / 2}, image.height / 2, 0));
        }
    }
}

}  // namespace
