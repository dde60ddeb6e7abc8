// The transposition table: open addressing with a shrinking probe step and
// no replacement. The table is emptied before every search, so a full
// window only loses the stores of the deepest, cheapest nodes.
#include "hashtable.h"

#include <cstdlib>
#include <cstring>

namespace {

// The 81 squares row by row, as an entry keeps them.
bool SameBoard(const u8* packed, const CShogiPosition& position) {
    // The nine squares of a row are adjacent in position.board, but the rows are reached
    // separately through BoardIndex, while the packed copy has no gaps: row r starts at byte 9 *
    // r.
    for (int row = 0; row < 9; ++row) {
        if (std::memcmp(packed + 9 * row, position.board + BoardIndex(MakeSquare(row, 0)), 9) !=
            0) {
            return false;
        }
    }
    return true;
}

void PackBoard(u8* packed, const CShogiPosition& position) {
    for (int row = 0; row < 9; ++row) {
        std::memcpy(packed + 9 * row, position.board + BoardIndex(MakeSquare(row, 0)), 9);
    }
}

}  // namespace

ShogiHashTableSize HashTableSizeForLevel(int level) {
    if (level < 6) return {12, 8};
    if (level < 10) return {19, 12};
    return {21, 16};
}

CShogiHashTable::~CShogiHashTable() { Free(); }

void CShogiHashTable::Free() {
    std::free(entries_);
    entries_ = nullptr;
    bits_ = probe_ = 0;
    mask_ = 0;
}

bool CShogiHashTable::Alloc(int bits, int probe) {
    // The old table goes first, so a failed call leaves none, and Probe and Store then do nothing.
    Free();
    if (bits < 0 || bits > 30 || probe < 1) return false;
    const size_t count = size_t{1} << bits;
    // Keeps the byte count passed to malloc from wrapping where size_t is narrow.
    if (count > static_cast<size_t>(-1) / sizeof(ShogiHashEntry)) return false;
    entries_ = static_cast<ShogiHashEntry*>(std::malloc(count * sizeof(ShogiHashEntry)));
    if (!entries_) return false;
    bits_ = bits;
    probe_ = probe;
    // The count is a power of two, so masking replaces a modulo: 12 bits give 4096 entries and
    // mask 4095.
    mask_ = static_cast<u32>(count - 1);
    // malloc leaves the tags undefined; Clear needs mask_ set to reach every entry.
    Clear();
    return true;
}

void CShogiHashTable::Clear() {
    for (u32 i = 0; entries_ && i <= mask_; ++i) entries_[i].tag = ShogiHashEntry::kEmptyTag;
}

// The first player's hand decides with the board: within one game the
// pieces not on the board or in sente's hand are in gote's.
bool CShogiHashTable::Matches(const ShogiHashEntry& entry, const CShogiPosition& position,
                              int side) const {
    // The cheap comparisons run first; the full board comparison settles hash collisions.
    return entry.hash == position.hash && entry.tag == side &&
           entry.hands[0] == position.hands[kSente][0] &&
           entry.hands[1] == position.hands[kSente][1] && SameBoard(entry.board, position);
}

// The result points into the table: a later Store may rewrite the entry, and Free or Alloc
// invalidates it.
const ShogiHashEntry* CShogiHashTable::Probe(const CShogiPosition& position, int side) const {
    if (!entries_) return nullptr;
    u32 index = static_cast<u32>(position.hash) & mask_;
    for (int left = probe_ - 1; left >= 0; --left) {
        const ShogiHashEntry& entry = entries_[index];
        // Store takes the first empty slot on this same path and entries are never removed singly,
        // so the position cannot lie further on.
        if (entry.tag == ShogiHashEntry::kEmptyTag) return nullptr;
        if (Matches(entry, position, side)) return &entry;
        // With probe_ 8 the steps are 7, 6, 5 and so on, visiting offsets 0, 7, 13, 18, 22, 25, 27
        // and 28, wrapped by the mask.
        index = (index + left) & mask_;
    }
    return nullptr;
}

void CShogiHashTable::Store(const CShogiPosition& position, int side,
                            const ShogiScoredMove* firstMoves, int firstCount,
                            const ShogiScoredMove* otherMoves, int otherCount, i32 value,
                            int bound, i32 depth) {
    if (!entries_) return;
    ShogiHashEntry* chosen = nullptr;
    u32 index = static_cast<u32>(position.hash) & mask_;
    // This walk must stay identical to the one in Probe, or stored entries would not be found.
    for (int left = probe_ - 1; left >= 0 && !chosen; --left) {
        ShogiHashEntry& entry = entries_[index];
        if (entry.tag == ShogiHashEntry::kEmptyTag) {
            PackBoard(entry.board, position);
            // Copies only as many bytes as the entry holds, from the start of position.hands;
            // Matches compares them with sente's hand.
            std::memcpy(entry.hands, position.hands, sizeof entry.hands);
            entry.tag = static_cast<u8>(side);
            entry.hash = position.hash;
            chosen = &entry;
        } else if (Matches(entry, position, side)) {
            chosen = &entry;
        }
        index = (index + left) & mask_;
    }
    if (!chosen) return;

    int n = 0;
    // firstMoves have priority and otherMoves fill what is left of the two places: counts 1 and 3
    // keep one of each.
    for (int i = 0; i < firstCount && n < 2; ++i) chosen->moves[n++] = firstMoves[i].move;
    for (int i = 0; i < otherCount && n < 2; ++i) chosen->moves[n++] = otherMoves[i].move;
    chosen->moveCount = n;
    // A matching entry is overwritten whatever depth it held.
    chosen->value = value;
    chosen->bound = static_cast<u8>(bound);
    chosen->depth = depth;
}
