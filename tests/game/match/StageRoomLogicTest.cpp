// The match's picking and maps without a device: rays through the match's
// camera onto the board and hand cells, the hand grids, the destination and
// promotion maps from candidate moves, the winner and the undo offer.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "match/StageRoomLogic.h"

using namespace stageroom;

namespace {

const float kCell = 0.03333f;
const float kWidth = 640.0f;
const float kHeight = 480.0f;

// The match's camera and projection at a 4:3 back buffer.
struct Camera {
    Camera() {
        const D3DXVECTOR3 eye(0.0f, 0.48f, -0.22f), at(0.0f, 0.0f, -0.01f), up(0.0f, 1.0f, 0.0f);
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&projection, 0.7853982f, kWidth / kHeight, 0.01f, 100.0f);
    }
    // The client point where a world point is drawn.
    void ToScreen(float x, float y, float z, float* sx, float* sy) const {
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

ShogiMove Move(int from, int to, int promote) {
    ShogiMove move = {static_cast<uint8_t>(from), static_cast<uint8_t>(to), static_cast<uint8_t>(promote), 0};
    return move;
}

}  // namespace

TEST(StageRoomPicking, EveryBoardCellCentreAndCornerRegionPicksThatCell) {
    Camera camera;
    // Centres and points three quarters of the way to a corner stay in the cell.
    const float offsets[][2] = {{0.0f, 0.0f}, {0.37f, 0.37f}, {-0.37f, 0.37f}, {0.37f, -0.37f}, {-0.37f, -0.37f}};
    for (int row = 0; row < 9; ++row) {
        for (int column = 0; column < 9; ++column) {
            for (const auto& offset : offsets) {
                float sx = 0.0f, sy = 0.0f;
                camera.ToScreen((column - 4 + offset[0]) * kCell, 0.02f, (4 - row + offset[1]) * kCell, &sx, &sy);
                int32_t c = -1, r = -1;
                ASSERT_TRUE(PickBoardCell(camera.At(sx, sy), &c, &r))
                    << column << "," << row << " at " << offset[0] << "," << offset[1] << " " << sx << "," << sy;
                EXPECT_EQ(column, c);
                EXPECT_EQ(row, r);
            }
        }
    }
}

TEST(StageRoomPicking, HandCellsAndMisses) {
    Camera camera;
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 3; ++column) {
            float sx = 0.0f, sy = 0.0f;
            camera.ToScreen(0.183315f + column * kCell, 0.0f, 0.09999f - row * kCell, &sx, &sy);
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
    camera.ToScreen(-4.6f * kCell, 0.02f, 0.0f, &sx, &sy);
    for (const auto& point : {std::pair<float, float>{0.0f, 0.0f}, {639.0f, 479.0f}, {sx, sy}}) {
        EXPECT_FALSE(PickBoardCell(camera.At(point.first, point.second), &c, &r));
        EXPECT_FALSE(PickHandCell(camera.At(point.first, point.second), &c, &r));
    }
}

TEST(StageRoomHands, GridLayoutFromCounts) {
    struct Case {
        uint8_t counts[7];
        int32_t pawns;
        std::vector<std::pair<int, int>> cells;  // (row, column) of lance..rook in order
        std::vector<int32_t> types;
    };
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
    HandCells grid;
    int32_t pawns = 0;
    BuildHandGrid(all, grid, &pawns);
    EXPECT_EQ(18, pawns);
    EXPECT_EQ(6, grid[0][1]);
    EXPECT_EQ(kEmptyCode, grid[0][2]);
}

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
    int count = 0;
    for (uint8_t cell : destinations) count += cell;
    EXPECT_EQ(1, count);
    EXPECT_EQ(1, destinations[CellIndex(8, 8)]);
}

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
        EXPECT_EQ(c.won, HasPlayerWon(c.ply, c.handicap, c.tern)) << c.ply << " " << c.handicap << " " << c.tern;
    }
    EXPECT_FALSE(IsUndoOffered(1, 0));
    EXPECT_TRUE(IsUndoOffered(2, 0));
    EXPECT_FALSE(IsUndoOffered(2, 1));
    EXPECT_TRUE(IsUndoOffered(3, 1));
}

TEST(StageRoomSquares, ScreenCellsAndViewSquaresRoundTrip) {
    for (int square = 0; square < kCellCount; ++square) {
        EXPECT_EQ(square, ViewSquare(SquareColumn(square), SquareRow(square)));
    }
    EXPECT_EQ(8, ViewSquare(0, 0));  // the far left cell is file 9 of the first rank
    EXPECT_EQ(72, ViewSquare(8, 8));
    EXPECT_TRUE(IsPlayerPiece(0x07));
    EXPECT_FALSE(IsPlayerPiece(0x17));
    EXPECT_FALSE(IsPlayerPiece(kEmptyCode));
}
