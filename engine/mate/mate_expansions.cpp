#include "mate/mate_expansions.h"

#include <cstdlib>
#include <cstring>

static_assert((CShogiMateExpansionCache::kRingWords & (CShogiMateExpansionCache::kRingWords - 1)) == 0,
              "the ring wraps by a mask");
static_assert(sizeof(ShogiInternalMove) == sizeof(u32), "a move is one ring word");

// The position runs on unmasked and is masked at each read, so a record may cross the end of the
// ring.
ShogiInternalMove ShogiMateExpansionReader::NextMove() {
    ShogiInternalMove move;
    std::memcpy(&move, &ring_[at_++ & mask_], sizeof move);
    return move;
}

CShogiMateExpansionCache::~CShogiMateExpansionCache() {
    Free();
}

bool CShogiMateExpansionCache::Alloc() {
    Free();
    // Zeroed entries carry generation 0, which is never the cache's.
    entries_ = static_cast<ShogiMateExpansion*>(std::calloc(kEntries, sizeof(ShogiMateExpansion)));
    ring_ = static_cast<u32*>(std::malloc(kRingWords * sizeof(u32)));
    if (!entries_ || !ring_) {
        Free();
        return false;
    }
    generation_ = 1;
    written_ = 0;
    return true;
}

void CShogiMateExpansionCache::Free() {
    std::free(entries_);
    std::free(ring_);
    entries_ = nullptr;
    ring_ = nullptr;
}

// Raising the generation makes every entry stale at once, without touching the table.
void CShogiMateExpansionCache::Clear() {
    written_ = 0;
    if (++generation_ != 0) return;
    // After four billion clears the old generations come round again.
    std::memset(entries_, 0, kEntries * sizeof(ShogiMateExpansion));
    generation_ = 1;
}

// Playing a move updates the hash for board squares only, so the hands and kind are mixed in here.
// Each key has a single slot, and a new recording there replaces the old one.
ShogiMateExpansion& CShogiMateExpansionCache::EntryOf(const CShogiPosition& position,
                                                      int kind) const {
    const u64 key = position.hash ^ (u64{position.hands[0][0]} * 0x9E3779B97F4A7C15ull) ^
                    (u64{position.hands[0][1]} * 0xC2B2AE3D27D4EB4Full) ^
                    (u64{position.hands[1][0]} * 0x165667B19E3779F9ull) ^
                    (u64{position.hands[1][1]} * 0x27D4EB2F165667C5ull) ^ u64(kind);
    return entries_[(key >> 32 ^ key) & (kEntries - 1)];
}

// The position's entry when it was recorded whole since the last Clear. The
// board is compared whole, so a hash that two positions share can never
// hand one the other's expansion.
const ShogiMateExpansion* CShogiMateExpansionCache::Kept(const CShogiPosition& position,
                                                         int kind) const {
    const ShogiMateExpansion& entry = EntryOf(position, kind);
    if (entry.generation != generation_ || entry.hash != position.hash || entry.kind != kind ||
        std::memcmp(entry.hands, position.hands, sizeof entry.hands) != 0 ||
        std::memcmp(entry.board, position.board, sizeof entry.board) != 0) {
        return nullptr;
    }
    return &entry;
}

bool CShogiMateExpansionCache::Find(const CShogiPosition& position, int kind,
                                    ShogiMateExpansionReader& reader) const {
    const ShogiMateExpansion* entry = Kept(position, kind);
    // Words the ring has written over since are gone.
    if (!entry || written_ - entry->start > kRingWords) return false;
    reader = ShogiMateExpansionReader(ring_, kRingWords - 1, entry->start);
    return true;
}

// Each child takes one word for its count and one for each move. The size
// lives in the entry, so it outlasts the words the ring writes over.
int CShogiMateExpansionCache::KeptMoves(const CShogiPosition& position, int kind,
                                        int children) const {
    const ShogiMateExpansion* entry = Kept(position, kind);
    return entry ? static_cast<int>(entry->size) - children : -1;
}

ShogiMateExpansion* CShogiMateExpansionCache::Begin(const CShogiPosition& position, int kind) {
    ShogiMateExpansion& entry = EntryOf(position, kind);
    // Hides the entry while it is being filled; a recording given up midway stays hidden.
    entry.generation = 0;
    entry.hash = position.hash;
    std::memcpy(entry.hands, position.hands, sizeof entry.hands);
    entry.kind = static_cast<u8>(kind);
    std::memcpy(entry.board, position.board, sizeof entry.board);
    entry.start = written_;
    entry.size = 0;
    return &entry;
}

ShogiMateExpansion* CShogiMateExpansionCache::Add(ShogiMateExpansion* record,
                                                  const ShogiMoveEntry* moves, int count) {
    // A null record passes through, so the caller can keep adding after a refusal. At size 1000 a
    // child with 23 moves just fits the limit of 1024, and one with 24 does not.
    if (!record || record->size + 1 + static_cast<u32>(count) > kMaxWords) return nullptr;
    const u32 mask = kRingWords - 1;
    ring_[written_++ & mask] = static_cast<u32>(count);
    for (int i = 0; i < count; ++i) std::memcpy(&ring_[written_++ & mask], &moves[i].move, sizeof(u32));
    record->size += 1 + static_cast<u32>(count);
    return record;
}

void CShogiMateExpansionCache::End(ShogiMateExpansion* record) const {
    if (record) record->generation = generation_;
}
