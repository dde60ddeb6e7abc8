// The match's picking, clicks and maps without a device: rays through the
// match's camera onto the board and hand cells, the hand grids, what a click
// does with the selection, the destination and promotion maps from candidate
// moves, the markers and piece models drawn, the winner and the undo offer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "match/BoardMarks.h"
#include "match/ShogiEngine.h"
#include "match/StageRoomLogic.h"

using namespace BoardCodes;
using namespace StageRoomLogic;

namespace {

// Checks the match's decision functions as plain calls on small hand-built inputs. Picking is
// tested as a round trip: Camera projects a known world point to the client area, turns that point
// back into a ray, and the picked cell must be the one started from. Clicks, markers and selection
// maps share SelectionFixture for the position and the small SelectionState and CursorCells
// builders for the input, mostly in tables whose rows carry a label for the failure text. Two
// numberings meet throughout: view squares index the position and the candidate moves, while
// CellIndex of a screen column and row indexes the maps.
const float kCell = BoardMarks::kCellSize;
const float kWidth = 640.0f;
const float kHeight = 480.0f;

// The match's camera and projection at a 4:3 back buffer (the scenes' lens of
// 45 degrees, the match's depth range).
struct Camera {
    // Fills both matrices once. ToScreen and At then use the same pair, which is what makes one
    // the inverse of the other; a lens or depth range differing between them would shift the
    // picks.
    Camera() {
        view = PlayView();
        D3DXMatrixPerspectiveFovLH(&projection, 0.7853982f, kWidth / kHeight, kPlayCamera.NearPlane,
                                   kPlayCamera.FarPlane);
    }
    // The client point where a world point is drawn.
    void ToScreen(float x, float y, float z, float* sx, float* sy) const {
        // D3DX multiplies row vectors from the left, so the view comes first and the projection
        // second. TransformCoord also divides by w, leaving x and y in -1..1 for a visible point.
        // The y axis is flipped because client rows grow downwards: (0, 0) lands on (320, 240),
        // and (-1, 1) on (0, 0).
        D3DXMATRIX both;
        D3DXMatrixMultiply(&both, &view, &projection);
        const D3DXVECTOR3 world(x, y, z);
        D3DXVECTOR3 clip;
        D3DXVec3TransformCoord(&clip, &world, &both);
        *sx = (clip.x + 1.0f) * kWidth / 2.0f;
        *sy = (1.0f - clip.y) * kHeight / 2.0f;
    }
    Ray At(float sx, float sy) const { return MakePickRay(sx, sy, kWidth, kHeight, projection, view); }
    D3DXMATRIX view, projection;
};

// Builds a candidate as the maps read it. For a board move, from is a view square; for a drop it
// is 240 plus the piece type, so 240 is a pawn drop and 241 a lance drop. promote is 1 for the
// promoting variant, which is a separate candidate from the plain one.
ShogiMove Move(int from, int to, int promote) {
    ShogiMove move = {static_cast<uint8_t>(from), static_cast<uint8_t>(to), static_cast<uint8_t>(promote), 0};
    return move;
}

}  // namespace

// Casts 81 cells times 5 points. A cell reaches 0.5 of its size from its centre, so the offset
// 0.37 stays inside by 0.13 and leaves room for float rounding in the projection and back, while
// still catching a grid that is shifted or scaled.
TEST(StageRoomPicking, EveryBoardCellCentreAndCornerRegionPicksThatCell) {
    Camera camera;
    // Centres and points three quarters of the way to a corner stay in the cell.
    const float offsets[][2] = {{0.0f, 0.0f}, {0.37f, 0.37f}, {-0.37f, 0.37f}, {0.37f, -0.37f}, {-0.37f, -0.37f}};
    for (int row = 0; row < 9; ++row) {
        for (int column = 0; column < 9; ++column) {
            for (const auto& offset : offsets) {
                float sx = 0.0f, sy = 0.0f;
                camera.ToScreen(BoardMarks::CellX(column, kCell) + offset[0] * kCell, BoardMarks::kSurfaceY,
                                BoardMarks::CellZ(row, kCell) + offset[1] * kCell, &sx, &sy);
                // Starting from -1 makes a pick that reports a hit without writing its cell fail
                // the comparisons below.
                int32_t c = -1, r = -1;
                ASSERT_TRUE(PickBoardCell(camera.At(sx, sy), &c, &r))
                    << column << "," << row << " at " << offset[0] << "," << offset[1] << " " << sx << "," << sy;
                EXPECT_EQ(column, c);
                EXPECT_EQ(row, r);
            }
        }
    }
}

// Hand cells are aimed at height 0, not at the board's surface height. Each one found must also
// miss the board, so a single ray cannot name both a hand cell and a board cell.
TEST(StageRoomPicking, HandCellsAndMisses) {
    Camera camera;
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 3; ++column) {
            float sx = 0.0f, sy = 0.0f;
            camera.ToScreen(BoardMarks::HandX(column), 0.0f, BoardMarks::HandZ(row), &sx, &sy);
            int32_t c = -1, r = -1;
            const bool hit = PickHandCell(camera.At(sx, sy), &c, &r);
            // Row 7 has only its first cell: the pawns.
            if (row == 7 && column > 0) {
                EXPECT_FALSE(hit) << column;
                continue;
            }
            ASSERT_TRUE(hit) << column << "," << row;
            EXPECT_EQ(column, c);
            EXPECT_EQ(row, r);
            EXPECT_FALSE(PickBoardCell(camera.At(sx, sy), &c, &r)) << "a hand cell is no board cell";
        }
    }
    int32_t c = 0, r = 0;
    // Screen corners and a point just beside the board's edge.
    float sx = 0.0f, sy = 0.0f;
    // The nine columns reach 4.5 cells to each side of the middle, so -4.6 lies a tenth of a cell
    // outside. A pick that rounds or clamps to the nearest column would wrongly report a hit here.
    camera.ToScreen(-4.6f * kCell, BoardMarks::kSurfaceY, 0.0f, &sx, &sy);
    for (const auto& point : {std::pair<float, float>{0.0f, 0.0f}, {639.0f, 479.0f}, {sx, sy}}) {
        EXPECT_FALSE(PickBoardCell(camera.At(point.first, point.second), &c, &r));
        EXPECT_FALSE(PickHandCell(camera.At(point.first, point.second), &c, &r));
    }
}

// Pawns share the one cell [7][0] and are told apart by the returned count; the other types take
// one cell per piece. Those cells fill from the left in row 6, then go on in row 5 and upwards, in
// rising type order.
TEST(StageRoomHands, GridLayoutFromCounts) {
    struct Case {
        uint8_t counts[7];
        int32_t pawns;
        std::vector<std::pair<int, int>> cells;  // (row, column) of lance..rook in order
        std::vector<int32_t> types;
    };
    // In the last row, counts {1, 2, 2, 0, 1, 0, 0} give the types 1, 1, 2 across row 6, then 2, 4
    // in row 5; the single pawn goes to row 7 and takes none of these cells.
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0, 0}, 0, {}, {}},
        {{3, 0, 0, 0, 0, 0, 0}, 3, {}, {}},
        {{0, 1, 0, 0, 0, 1, 1}, 0, {{6, 0}, {6, 1}, {6, 2}}, {1, 5, 6}},
        {{1, 2, 2, 0, 1, 0, 0}, 1, {{6, 0}, {6, 1}, {6, 2}, {5, 0}, {5, 1}}, {1, 1, 2, 2, 4}},
    };
    for (const Case& c : cases) {
        HandCells grid;
        int32_t pawns = -1;
        BuildHandGrid(c.counts, grid, &pawns);
        EXPECT_EQ(c.pawns, pawns);
        EXPECT_EQ(c.pawns > 0 ? kPawn : kEmptyCode, grid[7][0]);
        // Counting the filled cells catches a stray piece outside the expected list, which the
        // comparison of listed cells alone would not notice.
        int filled = 0;
        for (int r = 0; r < 7; ++r) {
            for (int col = 0; col < 3; ++col) filled += grid[r][col] != kEmptyCode;
        }
        EXPECT_EQ(static_cast<int>(c.cells.size()), filled);
        for (size_t i = 0; i < c.cells.size(); ++i) {
            EXPECT_EQ(c.types[i], grid[c.cells[i].first][c.cells[i].second]) << i;
        }
    }
    // The fullest hand any game can give (every piece but the kings) fits.
    const uint8_t all[7] = {18, 4, 4, 4, 4, 2, 2};
    // Without the pawns there are 4 + 4 + 4 + 4 + 2 + 2 = 20 pieces for 7 * 3 = 21 cells. The
    // twentieth, a rook, therefore ends in the top row's second cell, and just one cell stays
    // empty.
    HandCells grid;
    int32_t pawns = 0;
    BuildHandGrid(all, grid, &pawns);
    EXPECT_EQ(18, pawns);
    EXPECT_EQ(6, grid[0][1]);
    EXPECT_EQ(kEmptyCode, grid[0][2]);
}

// A destination becomes promotable as soon as one of its candidates promotes, so the map does not
// tell a free choice (24) from a forced promotion (15). The move from 34 and the drop must leave
// no mark, as they do not start from the selected square.
TEST(StageRoomMaps, BoardSelectionMarksItsDestinationsAndPromotions) {
    // The piece on screen cell (2, 3) is the view square 9 * 3 + 6 = 33.
    const std::vector<ShogiMove> candidates = {
        Move(33, 24, 0), Move(33, 24, 1),  // into the zone: either
        Move(33, 15, 1),                   // forced promotion
        Move(34, 25, 0),                   // another piece
        Move(240 + 0, 42, 0),              // a drop
    };
    CellMap destinations, promotable;
    MarkBoardDestinations(candidates, 2, 3, destinations, promotable);
    // The cells are collected by rising index, so the expected lists have to be written in that
    // order too.
    std::vector<int> marked, promoting;
    for (int i = 0; i < kCellCount; ++i) {
        if (destinations[i]) marked.push_back(i);
        if (promotable[i]) promoting.push_back(i);
    }
    // Square 24 is screen cell (2, 2), 15 is (2, 1); the selection's own cell stays bright.
    EXPECT_EQ((std::vector<int>{CellIndex(2, 1), CellIndex(2, 2), CellIndex(2, 3)}), marked);
    EXPECT_EQ((std::vector<int>{CellIndex(2, 1), CellIndex(2, 2)}), promoting);

    // Nothing listed for the piece: only its own cell.
    MarkBoardDestinations(candidates, 8, 8, destinations, promotable);
    // The maps still hold the previous call's marks, so this also proves that the call clears them
    // first. Summing the bytes works as a count because a mark is exactly 1.
    int count = 0;
    for (uint8_t cell : destinations) count += cell;
    EXPECT_EQ(1, count);
    EXPECT_EQ(1, destinations[CellIndex(8, 8)]);
}

// The drop map follows the type coded in from. The lance drop to 42 and the board move from 40
// must not show, and no own cell is added, since a piece in hand stands on no square. Squares 41
// and 40 are both in row 4, in columns 3 and 4: the screen column runs against the square number,
// so 41 comes first.
TEST(StageRoomMaps, DropMarksOnlyThatPieceType) {
    const std::vector<ShogiMove> candidates = {Move(240 + 0, 40, 0), Move(240 + 0, 41, 0), Move(240 + 1, 42, 0),
                                               Move(40, 31, 0)};
    CellMap destinations;
    MarkDropDestinations(candidates, 0, destinations);
    std::vector<int> marked;
    for (int i = 0; i < kCellCount; ++i) {
        if (destinations[i]) marked.push_back(i);
    }
    EXPECT_EQ((std::vector<int>{CellIndex(SquareColumn(41), 4), CellIndex(SquareColumn(40), 4)}), marked);
}

// Plies count from 0, so the side that moves first is to move at even plies. The player has won
// when the side to move is the engine: at ply 5 with the player first, at ply 6 with the engine
// first.
TEST(StageRoomRules, WinnerByPlyParityAndUndoOffer) {
    struct Case {
        int32_t ply, handicap, tern;
        bool won;
    };
    // The side left without a move is the engine's when it is the engine's turn.
    const Case cases[] = {
        {5, 0, 0, true},  {6, 0, 0, false},  // player first: the engine moves at odd plies
        {6, 0, 1, true},  {7, 0, 1, false},  // player second
        {8, 3, 1, true},  {9, 3, 1, false},  // handicap: the engine first
        {8, 3, 0, true},                    // a handicap edited to the player first still counts so
    };
    for (const Case& c : cases) {
        // The table lists handicap before tern, while SeatFor takes tern first. Both are plain
        // integers, so a swap would compile silently.
        const bool engineFirst = ShogiEngine::SeatFor(c.tern, c.handicap).EngineMovesFirst;
        EXPECT_EQ(c.won, HasPlayerWon(c.ply, engineFirst)) << c.ply << " " << c.handicap << " " << c.tern;
    }
    // An undo needs a player's move and the engine's answer to it. That is two plies when the
    // player opens, but three when the engine does, because its opening move comes before them.
    EXPECT_FALSE(IsUndoOffered(1, false));
    EXPECT_TRUE(IsUndoOffered(2, false));
    EXPECT_FALSE(IsUndoOffered(2, true));
    EXPECT_TRUE(IsUndoOffered(3, true));
}

// A view square is 9 * row + (8 - column): the column is mirrored, the row is not. Going through
// all squares proves that no two of them share a screen cell.
TEST(StageRoomSquares, ScreenCellsAndViewSquaresRoundTrip) {
    for (int square = 0; square < kCellCount; ++square) {
        EXPECT_EQ(square, ViewSquare(SquareColumn(square), SquareRow(square)));
    }
    EXPECT_EQ(8, ViewSquare(0, 0));  // the far left cell is file 9 of the first rank
    EXPECT_EQ(72, ViewSquare(8, 8));
    // The two codes differ only in the bit 0x10, which marks the engine's side. The empty code is
    // checked separately because it must count as nobody's piece.
    EXPECT_TRUE(IsPlayerPiece(0x07));
    EXPECT_FALSE(IsPlayerPiece(0x17));
    EXPECT_FALSE(IsPlayerPiece(kEmptyCode));
}

// Board and hand results sit in separate fields, each valid only under its own flag, so a hand hit
// must be read from HandColumn and HandRow. The ray through the screen's corner sets neither flag.
TEST(StageRoomPicking, TheCursorCellsOfOneRay) {
    Camera camera;
    float sx = 0.0f, sy = 0.0f;
    camera.ToScreen(BoardMarks::CellX(3, kCell), BoardMarks::kSurfaceY, BoardMarks::CellZ(7, kCell), &sx, &sy);
    CursorCells cells = PickCells(camera.At(sx, sy));
    EXPECT_TRUE(cells.OnBoard);
    EXPECT_FALSE(cells.OnHand);
    EXPECT_EQ(3, cells.Column);
    EXPECT_EQ(7, cells.Row);
    camera.ToScreen(BoardMarks::HandX(2), 0.0f, BoardMarks::HandZ(4), &sx, &sy);
    cells = PickCells(camera.At(sx, sy));
    EXPECT_FALSE(cells.OnBoard);
    EXPECT_TRUE(cells.OnHand);
    EXPECT_EQ(2, cells.HandColumn);
    EXPECT_EQ(4, cells.HandRow);
    cells = PickCells(camera.At(0.0f, 0.0f));
    EXPECT_FALSE(cells.OnBoard || cells.OnHand);
}

namespace {

// A small position for the selection's decisions: the player's pawns on
// screen cells (2, 6) and (1, 6), the engine's pawn on (2, 2); in hand a pawn
// (cell (0, 7)) and a lance (cell (0, 6)). The selected pawn on (2, 6) may go
// to (2, 5), and to (3, 5) only with the promotion question.
struct SelectionFixture {
    // The maps are filled by hand, not from candidate moves, so a failure in the click or marker
    // tests cannot come from the map building. The step to (3, 5) is no pawn move, which does not
    // matter: the decisions tested are handed the maps and no move list.
    SelectionFixture() {
        std::fill(std::begin(squares), std::end(squares), static_cast<uint8_t>(kEmptyCode));
        squares[ViewSquare(2, 6)] = kPawn;
        squares[ViewSquare(1, 6)] = kPawn;
        squares[ViewSquare(2, 2)] = kPawn | kSecondPlayerBit;
        const uint8_t counts[7] = {1, 1, 0, 0, 0, 0, 0};
        int32_t pawns = 0;
        BuildHandGrid(counts, hand, &pawns);
        std::fill(std::begin(destinations), std::end(destinations), static_cast<uint8_t>(0));
        std::fill(std::begin(promotable), std::end(promotable), static_cast<uint8_t>(0));
        // The selected piece's own cell is marked as a destination, just as MarkBoardDestinations
        // leaves it. A click there must still do nothing, so the fixture has to carry that mark.
        destinations[CellIndex(2, 6)] = destinations[CellIndex(2, 5)] = destinations[CellIndex(3, 5)] = 1;
        promotable[CellIndex(3, 5)] = 1;
    }
    // Indexed by ViewSquare, unlike the two maps below, which use CellIndex. Mixing them compiles
    // and reads a mirrored column.
    uint8_t squares[kCellCount];
    // Indexed row first, then column, the reverse of the (column, row) order in the helpers and in
    // CursorCells.
    HandCells hand;
    CellMap destinations, promotable;
};

// Everything else is zero: nothing selected, no question open, no move committed, game not
// finished. The other state builders start from here.
SelectionState Idle() {
    SelectionState state = {};
    state.IsPlayerTurn = true;
    return state;
}

SelectionState BoardSelected(int32_t column, int32_t row) {
    SelectionState state = Idle();
    state.IsBoardPieceSelected = true;
    state.SelectedColumn = column;
    state.SelectedRow = row;
    return state;
}

SelectionState HandSelected(int32_t column, int32_t row) {
    SelectionState state = Idle();
    state.IsHandPieceSelected = true;
    state.SelectedHandColumn = column;
    state.SelectedHandRow = row;
    return state;
}

// Takes the state by value and returns the changed copy, so a table row can alter one flag of a
// built state in place.
SelectionState With(SelectionState state, bool SelectionState::*flag, bool value) {
    state.*flag = value;
    return state;
}

CursorCells OnBoard(int32_t column, int32_t row) { return {true, column, row, false, 0, 0}; }
CursorCells OnHand(int32_t column, int32_t row) { return {false, 0, 0, true, column, row}; }
// The zeros are valid cell numbers, so only the two false flags say that the cursor is over
// nothing.
const CursorCells kNowhere = {false, 0, 0, false, 0, 0};

}  // namespace

// An idle click can only select, and with a piece up only a marked board cell does anything.
// Clicking another own piece or the hand does not switch the selection; the player has to drop it
// with a right click first.
TEST(StageRoomClicks, LeftClickByTurnSelectionAndCell) {
    const SelectionFixture f;
    struct Case {
        const char* what;
        SelectionState state;
        CursorCells cursor;
        LeftClick expected;
    };
    // The rows with a question open or a move committed reuse cells that would otherwise select or
    // move, so the flag alone explains the refusal. Likewise, (2, 5) and (3, 5) are both marked
    // destinations and differ only in the promotion map, which decides between kCommitMove and
    // kCommitPromotable.
    const Case cases[] = {
        {"own piece", Idle(), OnBoard(2, 6), LeftClick::kSelectBoardPiece},
        {"engine's piece", Idle(), OnBoard(2, 2), LeftClick::kNothing},
        {"empty cell", Idle(), OnBoard(4, 4), LeftClick::kNothing},
        {"hand pawns", Idle(), OnHand(0, 7), LeftClick::kSelectHandPiece},
        {"hand lance", Idle(), OnHand(0, 6), LeftClick::kSelectHandPiece},
        {"empty hand cell", Idle(), OnHand(1, 6), LeftClick::kNothing},
        {"off the cells", Idle(), kNowhere, LeftClick::kNothing},
        {"engine thinks", With(Idle(), &SelectionState::IsPlayerTurn, false), OnBoard(2, 6), LeftClick::kNothing},
        {"question open", With(Idle(), &SelectionState::IsQuestionOpen, true), OnBoard(2, 6), LeftClick::kNothing},
        {"move", BoardSelected(2, 6), OnBoard(2, 5), LeftClick::kCommitMove},
        {"move into the zone", BoardSelected(2, 6), OnBoard(3, 5), LeftClick::kCommitPromotable},
        {"its own cell", BoardSelected(2, 6), OnBoard(2, 6), LeftClick::kNothing},
        {"unmarked cell", BoardSelected(2, 6), OnBoard(4, 4), LeftClick::kNothing},
        {"another own piece", BoardSelected(2, 6), OnBoard(1, 6), LeftClick::kNothing},
        {"hand while a board piece is up", BoardSelected(2, 6), OnHand(0, 6), LeftClick::kNothing},
        {"already committed", With(BoardSelected(2, 6), &SelectionState::IsMoveCommitted, true), OnBoard(2, 5),
         LeftClick::kNothing},
        {"promotion question", With(BoardSelected(2, 6), &SelectionState::IsQuestionOpen, true), OnBoard(2, 5),
         LeftClick::kNothing},
        {"drop", HandSelected(0, 7), OnBoard(2, 5), LeftClick::kDrop},
        {"drop on an unmarked cell", HandSelected(0, 7), OnBoard(4, 4), LeftClick::kNothing},
        {"another hand cell", HandSelected(0, 7), OnHand(0, 6), LeftClick::kNothing},
        {"drop off the board", HandSelected(0, 7), kNowhere, LeftClick::kNothing},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, DecideLeftClick(c.state, c.cursor, f.squares, f.hand, f.destinations, f.promotable))
            << c.what;
    }
}

// The order of the checks matters. An open question blocks even the deselecting of a raised piece,
// and a raised piece is put down before an undo is considered, as the hand row at ply 5 shows.
// Only an idle player on their own turn gets the offer, under the ply limits of IsUndoOffered.
TEST(StageRoomClicks, RightClickDeselectsOrOffersUndo) {
    struct Case {
        const char* what;
        SelectionState state;
        int32_t ply;
        bool engineFirst;
        RightClick expected;
    };
    const Case cases[] = {
        {"board piece up", BoardSelected(2, 6), 0, false, RightClick::kDeselect},
        {"hand piece up", HandSelected(0, 7), 5, true, RightClick::kDeselect},
        {"question open", With(BoardSelected(2, 6), &SelectionState::IsQuestionOpen, true), 4, false,
         RightClick::kNothing},
        {"player first, answered", Idle(), 2, false, RightClick::kOfferUndo},
        {"player first, not yet moved", Idle(), 0, false, RightClick::kNothing},
        {"engine first, its opening only", Idle(), 2, true, RightClick::kNothing},
        {"engine first, answered", Idle(), 3, true, RightClick::kOfferUndo},
        {"engine thinks", With(Idle(), &SelectionState::IsPlayerTurn, false), 4, false, RightClick::kNothing},
        {"undo question open", With(Idle(), &SelectionState::IsQuestionOpen, true), 4, false, RightClick::kNothing},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, DecideRightClick(c.state, c.ply, c.engineFirst)) << c.what;
    }
}

// Square 60 is 9 * 6 + 6, so screen cell (2, 6), and 51 is (2, 5) above it. For the hand, the
// state holds only a cell: (0, 6) has to be looked up in the grid to find type 1, which then
// matches the drops coded 241.
TEST(StageRoomMaps, TheSelectionsMapsAreRebuiltFromScratch) {
    const SelectionFixture f;
    // The pawn on (2, 6) is view square 60; the lance drops onto 40 or 41.
    const std::vector<ShogiMove> candidates = {Move(60, 51, 0), Move(61, 52, 0), Move(240 + 1, 40, 0),
                                               Move(240 + 1, 41, 0), Move(240 + 0, 42, 0)};
    struct Case {
        const char* what;
        SelectionState state;
        std::vector<int> marked, promoting;
    };
    const Case cases[] = {
        {"nothing selected", Idle(), {}, {}},
        {"board piece", BoardSelected(2, 6), {CellIndex(2, 5), CellIndex(2, 6)}, {}},
        {"hand lance", HandSelected(0, 6), {CellIndex(SquareColumn(41), 4), CellIndex(SquareColumn(40), 4)}, {}},
    };
    for (const Case& c : cases) {
        CellMap destinations, promotable;
        // Last frame's marks, all of them stale.
        std::fill(std::begin(destinations), std::end(destinations), static_cast<uint8_t>(1));
        // Stale promotion marks have to go as well, even for a drop or with nothing selected. A
        // leftover mark would turn a later plain move into one that asks about promotion.
        std::fill(std::begin(promotable), std::end(promotable), static_cast<uint8_t>(1));
        MarkSelectionDestinations(candidates, c.state, f.hand, destinations, promotable);
        std::vector<int> marked, promoting;
        for (int i = 0; i < kCellCount; ++i) {
            if (destinations[i]) marked.push_back(i);
            if (promotable[i]) promoting.push_back(i);
        }
        EXPECT_EQ(c.marked, marked) << c.what;
        EXPECT_EQ(c.promoting, promoting) << c.what;
    }
}

// Each expected marker reads in hand, column, row, is selected. The selected piece's marker comes
// first and stays wherever the cursor is; the cursor adds a second one only on a marked cell. With
// nothing selected, the cursor marks only the player's own pieces, and a finished game shows none
// even with a piece still selected.
TEST(StageRoomMarkers, MarkersByTurnSelectionAndCursor) {
    const SelectionFixture f;
    struct Case {
        const char* what;
        SelectionState state;
        CursorCells cursor;
        std::vector<Marker> expected;
    };
    const Case cases[] = {
        {"over an own piece", Idle(), OnBoard(2, 6), {{false, 2, 6, false}}},
        {"over the engine's piece", Idle(), OnBoard(2, 2), {}},
        {"over an empty cell", Idle(), OnBoard(4, 4), {}},
        {"over the hand's pawns", Idle(), OnHand(0, 7), {{true, 0, 7, false}}},
        {"over an empty hand cell", Idle(), OnHand(2, 6), {}},
        {"board piece, cursor on a marked cell", BoardSelected(2, 6), OnBoard(2, 5),
         {{false, 2, 6, true}, {false, 2, 5, false}}},
        {"board piece, cursor on an unmarked cell", BoardSelected(2, 6), OnBoard(4, 4), {{false, 2, 6, true}}},
        {"board piece, cursor on the hand", BoardSelected(2, 6), OnHand(0, 6), {{false, 2, 6, true}}},
        {"hand piece, cursor on a marked cell", HandSelected(0, 6), OnBoard(3, 5),
         {{true, 0, 6, true}, {false, 3, 5, false}}},
        {"engine thinks", With(Idle(), &SelectionState::IsPlayerTurn, false), OnBoard(2, 6), {}},
        {"game over", With(BoardSelected(2, 6), &SelectionState::IsFinished, true), OnBoard(2, 5), {}},
    };
    for (const Case& c : cases) {
        const Markers markers = ChooseMarkers(c.state, c.cursor, f.squares, f.hand, f.destinations);
        // The count must stop the test when it differs, because the loop below indexes the
        // expected list by the returned count.
        ASSERT_EQ(static_cast<int32_t>(c.expected.size()), markers.Count) << c.what;
        for (int32_t i = 0; i < markers.Count; ++i) {
            const Marker& got = markers.Items[i];
            const Marker& want = c.expected[i];
            EXPECT_TRUE(got.InHand == want.InHand && got.Column == want.Column && got.Row == want.Row &&
                        got.IsSelected == want.IsSelected)
                << c.what << " marker " << i;
        }
    }
}

// The board and hand checks each look at their own selection flag as well as the cell. Hand cell
// (2, 6) is empty in the usual fixture, but that plays no part here: the functions receive only
// the state and a cell.
TEST(StageRoomMarkers, OnlyTheSelectedPieceIsLifted) {
    const struct {
        SelectionState state;
        bool board26, board25, hand26, hand07;
    } cases[] = {
        {Idle(), false, false, false, false},
        {BoardSelected(2, 6), true, false, false, false},
        // A hand cell of the same column and row is no board cell.
        {HandSelected(2, 6), false, false, true, false},
        {HandSelected(0, 7), false, false, false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.board26, IsSelectedBoardCell(c.state, 2, 6));
        EXPECT_EQ(c.board25, IsSelectedBoardCell(c.state, 2, 5));
        EXPECT_EQ(c.hand26, IsSelectedHandCell(c.state, 2, 6));
        EXPECT_EQ(c.hand07, IsSelectedHandCell(c.state, 0, 7));
    }
}

// kSecondPlayerBit marks the engine's pieces whoever opens, so the bit alone does not choose the
// king. A king gets the second model when its owner moves second: the engine's if the player
// opens, the player's if the engine does. For the other pieces, the side and promotion bits are
// stripped and the bare type is the model.
TEST(StageRoomPieces, TheKingOfTheSideMovingSecondUsesTheSecondModel) {
    const struct {
        uint8_t code;
        bool engineFirst;
        int32_t model;
    } cases[] = {
        {kKing, false, kKing},                                        // the player's, moving first
        {kKing | kSecondPlayerBit, false, kSecondKingModel},          // the engine's, moving second
        {kKing, true, kSecondKingModel},                              // the player's, moving second
        {kKing | kSecondPlayerBit, true, kKing},                      // the engine's, moving first
        {kPawn, true, kPawn},
        {5 | kPromotedBit, false, 5},                                 // a horse is a turned bishop
        {6 | kPromotedBit | kSecondPlayerBit, true, 6},
    };
    for (const auto& c : cases) {
        // The code is widened to int for the message, since a uint8_t would be printed as a
        // character.
        EXPECT_EQ(c.model, PieceModel(c.code, c.engineFirst)) << int(c.code) << " " << c.engineFirst;
    }
}
