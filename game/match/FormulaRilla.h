#pragma once
// The opening-book hints of the player's turn: a small animated figure on
// the destination cell of every book move, and, while the cursor is over
// such a cell, translucent red squares on that move's origin (a board cell
// or the hand cell of the dropped piece) and destination. The match hands it
// what to show; it decides nothing itself.
#include <cstdint>
#include <vector>

#include "actors/CharacterSystem.h"
#include "halvexa.h"

class D3DXToonShadedObject;

class FormulaRilla : public Character {
public:
    enum { kHandRows = 8, kHandColumns = 3, kEmptyCell = 15 };
    typedef int32_t HandCells[kHandRows][kHandColumns];  // [row][column]

    // cellSize: the board cell's width in world units. Throws the model
    // layer's message when the figure cannot be loaded.
    explicit FormulaRilla(float cellSize);
    virtual ~FormulaRilla();

    virtual int Update() override;
    virtual int Draw() override;

    // The book moves in the match's orientation, the player's hand grid and
    // the board cell under the cursor ((-1, -1) when none).
    void SetHint(const std::vector<ShogiMove>& moves, const HandCells& handGrid, int32_t hoverColumn,
                 int32_t hoverRow);
    // Nothing shown: the hints of a position that has just changed (the
    // player's move is played) are no longer true.
    void ClearHint();

    // The first hint, in list order, whose destination is the hovered cell;
    // null when none.
    const ShogiMove* HoveredHint() const;
    // The hand cell that a drop of the piece type comes from (the last one
    // holding it, rows then columns); false when the hand holds none.
    bool FindHandCell(int32_t pieceType, int32_t* column, int32_t* row) const;

    D3DXToonShadedObject* Model;
    float CellSize;
    std::vector<ShogiMove> Hints;
    HandCells HandGrid;
    int32_t HoverColumn;
    int32_t HoverRow;
};
