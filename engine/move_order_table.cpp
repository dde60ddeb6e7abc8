// The ordering table and the model it is generated from.
//
// 4 x 4680 depth costs are too many to choose one by one, and the table
// decides both move order and how deep each move is searched. They come
// from a handful of additive terms instead: what kind of move it is, how
// well its destination is supported, how near it lands to a king, which
// piece moves and how far the game has progressed. Two rows are measured
// reference values (a pawn recapture and a quiet pawn move, by support
// class, in the opening); the model keeps them exactly and prices every
// other situation relative to them. The remaining parameters were set by
// judgement, then the cost of captures, of forcing moves and of moves near
// the enemy king by self-play at fixed node counts (tools/selfplay): cheaper
// captures and checks extended the tree more than they found.
#include "move_order.h"

namespace {

enum Slots : int {
    kBoardSlots = 18,   // d + 6k, k = 0..2
    kDropSlots = 54,    // d + 6k, k = 0..8
    kEvasionSlots = 6,  // d
};

enum PieceTable : int { kBoardPieces, kDropPieces };

struct CategoryLayout {
    int start;
    int base;
    int family;
    int slots;
    int pieces;
};

constexpr CategoryLayout kLayout[] = {
    {kCatRecapture, kBaseRecapture, kFamilyCapture, kBoardSlots, kBoardPieces},
    {kCatCapture, kBaseCapture, kFamilyCapture, kBoardSlots, kBoardPieces},
    {kCatEscape, kBaseEscape, kFamilyForcing, kBoardSlots, kBoardPieces},
    {kCatPromote, kBasePromote, kFamilyForcing, kBoardSlots, kBoardPieces},
    {kCatThreat, kBaseThreat, kFamilyForcing, kBoardSlots, kBoardPieces},
    {kCatCheck, kBaseCheck, kFamilyForcing, kBoardSlots, kBoardPieces},
    {kCatQuiet, kBaseQuiet, kFamilyQuiet, kBoardSlots, kBoardPieces},
    {kCatDropThreat, kBaseDropThreat, kFamilyDrop, kDropSlots, kDropPieces},
    {kCatDropCheck, kBaseDropCheck, kFamilyDrop, kDropSlots, kDropPieces},
    {kCatDropQuiet, kBaseDropQuiet, kFamilyDrop, kDropSlots, kDropPieces},
    {kCatEvadeCapture, kBaseEvadeCapture, kFamilyEvasion, kEvasionSlots, kBoardPieces},
    {kCatEvadeAttacked, kBaseEvadeAttacked, kFamilyEvasion, kEvasionSlots, kBoardPieces},
    {kCatEvadeMove, kBaseEvadeMove, kFamilyEvasion, kEvasionSlots, kBoardPieces},
    {kCatEvadeDrop, kBaseEvadeDrop, kFamilyEvasion, kEvasionSlots, kDropPieces},
};

static_assert(kCatEvadeDrop + kEvasionSlots * kKindSlot == kOrderingEntries,
              "the categories fill the table");

constexpr ShogiOrderingModel kDefaultModel = {
    // base: recapture, capture, escape, promote, threat, check, quiet,
    //       drop threat, drop check, drop quiet,
    //       evasion capture, attacked piece away, other board move, drop
    {94, 230, 330, 270, 430, 360, 466, 480, 330, 760, 60, 110, 150, 190},
    // support, by d: none, only the enemy, fewer, equal, more, only own
    {
        {0, -6, -30, -5, 62, 88},      // captures: the reference recapture row
        {0, 254, 239, -14, 187, 69},   // quiet: the reference quiet pawn row
        {0, 160, 120, 10, 40, 20},     // forcing moves hang less often on purpose
        {0, 220, 160, 40, 20, 10},     // a drop onto an enemy square is usually lost
        {0, 120, 80, 20, 0, 10},
    },
    // board nearness: far, near the enemy king, near the own king. Near the
    // enemy king is no cheaper: for the long-range pieces it is everywhere.
    {0, 0, -20},
    // drop nearness: far; enemy king at 4+; own king at 4+; enemy king at
    // 0-1, 2, 3; own king at 0-1, 2, 3
    {250, 60, 120, -120, -80, -30, -40, 0, 40},
    // board piece: P L N S G B R K +P +L +N +S (12) +B +R
    {0, 30, 30, 10, 20, 40, 40, 120, 20, 20, 20, 20, 0, 20, 20},
    // dropped piece: P L N S G B R
    {0, 40, 40, 20, 20, 20, 0},
    // progress class: capture, quiet, forcing, drop, evasion. Once either
    // side attacks, quiet moves matter less and drops more.
    {
        {0, 0, 0, 0, 0},
        {-10, 30, -20, -60, 0},
        {-10, 30, -20, -60, 0},
        {-20, 60, -40, -120, 0},
    },
};

constexpr i32 Clamp(i32 v) {
    return v < kMinDepthCost ? kMinDepthCost : v > kMaxDepthCost ? kMaxDepthCost : v;
}

constexpr i32 SlotTerm(const ShogiOrderingModel& m, const CategoryLayout& c, int slot) {
    const int d = slot % 6;
    const int k = slot / 6;
    i32 v = m.support[c.family][d];
    if (c.slots == kBoardSlots) v += m.boardNear[k];
    else if (c.slots == kDropSlots) v += m.dropNear[k];
    return v;
}

constexpr i32 PieceTerm(const ShogiOrderingModel& m, const CategoryLayout& c, int kind) {
    if (c.pieces == kDropPieces) return kind < kHandTypes ? m.dropPiece[kind] : 0;
    return m.boardPiece[kind];
}

constexpr void Fill(const ShogiOrderingModel& m, ShogiOrderingTable& t) {
    for (int pc = 0; pc < kProgressClasses; ++pc) {
        for (const CategoryLayout& c : kLayout) {
            for (int slot = 0; slot < c.slots; ++slot) {
                for (int kind = 0; kind < kKindSlot; ++kind) {
                    t.cost[pc][c.start + slot * kKindSlot + kind] =
                        Clamp(m.base[c.base] + SlotTerm(m, c, slot) + PieceTerm(m, c, kind) +
                              m.phase[pc][c.family]);
                }
            }
        }
    }
}

constexpr ShogiOrderingTable MakeTable(const ShogiOrderingModel& m) {
    ShogiOrderingTable t{};
    Fill(m, t);
    return t;
}

constexpr ShogiOrderingTable kDefaultTable = MakeTable(kDefaultModel);

// The measured reference rows must come out as measured.
constexpr bool Reproduces(const i32 (&row)[6], int category) {
    for (int d = 0; d < 6; ++d) {
        if (kDefaultTable.cost[0][category + d * kKindSlot + kPawn] != row[d]) return false;
    }
    return true;
}
constexpr i32 kRecaptureRow[6] = {94, 88, 64, 89, 156, 182};
constexpr i32 kQuietPawnRow[6] = {466, 720, 705, 452, 653, 535};
static_assert(Reproduces(kRecaptureRow, kCatRecapture), "pawn recapture reference row");
static_assert(Reproduces(kQuietPawnRow, kCatQuiet), "quiet pawn move reference row");

}  // namespace

const ShogiOrderingModel& DefaultOrderingModel() { return kDefaultModel; }

void BuildOrderingTable(const ShogiOrderingModel& model, ShogiOrderingTable& table) {
    Fill(model, table);
}

const ShogiOrderingTable& DefaultOrderingTable() { return kDefaultTable; }
