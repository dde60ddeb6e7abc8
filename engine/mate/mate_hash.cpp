#include "mate/mate_hash.h"

#include <cstdlib>

namespace {

// Whether every count of the unary hand a is at most that of b.
bool HandWithin(const u32 a[2], const u32 b[2]) {
    return (a[0] & ~b[0]) == 0 && (a[1] & ~b[1]) == 0;
}

bool SameHands(const u32 a[2], const u32 b[2]) {
    return a[0] == b[0] && a[1] == b[1];
}

// Within one solve the pieces on the board and in both hands stay the same
// set, so on one board the first player's hand fixes the second player's:
// when gote attacks, more for the attacker means less in sente's words.
bool AttackerHandWithin(const u32 a[2], const u32 b[2], int attacker) {
    return attacker == kSente ? HandWithin(a, b) : HandWithin(b, a);
}

}  // namespace

CShogiMateHashTable::~CShogiMateHashTable() {
    Free();
}

bool CShogiMateHashTable::Alloc(int bits, int probe) {
    Free();
    if (bits < 0 || bits > 24 || probe < 1) return false;
    const u32 size = u32{1} << bits;
    entries_ = static_cast<ShogiMateHashEntry*>(std::malloc(size * sizeof(ShogiMateHashEntry)));
    if (!entries_) return false;
    bits_ = bits;
    mask_ = size - 1;
    // A walk longer than the table would only meet its own entries again.
    probe_ = probe < static_cast<int>(size) ? probe : static_cast<int>(size);
    Clear();
    return true;
}

void CShogiMateHashTable::Free() {
    std::free(entries_);
    entries_ = nullptr;
    bits_ = probe_ = 0;
    mask_ = 0;
    victim_ = 0;
}

void CShogiMateHashTable::Clear() {
    victim_ = 0;
    if (!entries_) return;
    for (u32 i = 0; i <= mask_; ++i) {
        ShogiMateHashEntry& e = entries_[i];
        e.hashLow = e.hashHigh = 0;
        e.hands[0] = e.hands[1] = 0;
        e.kind = kMateEmpty;
        e.pn = e.dn = e.length = 0;
    }
}

int CShogiMateHashTable::Probe(u64 hash, const u32 senteHands[2], int kind, int attacker,
                               i32& pn, i32& dn, i32& length) const {
    if (!entries_) return 0;
    const u32 low = static_cast<u32>(hash), high = static_cast<u32>(hash >> 32);
    const ShogiMateHashEntry* exact = nullptr;
    const ShogiMateHashEntry* settled = nullptr;
    for (int i = 0; i < probe_; ++i) {
        const ShogiMateHashEntry& e = entries_[(low + i) & mask_];
        if (e.kind == kMateEmpty) break;
        if (e.hashLow != low || e.hashHigh != high || e.kind != kind) continue;
        if (SameHands(e.hands, senteHands)) {
            exact = &e;
        } else if (!settled && ((e.pn == 0 && AttackerHandWithin(e.hands, senteHands, attacker)) ||
                                (e.dn == 0 && AttackerHandWithin(senteHands, e.hands, attacker)))) {
            settled = &e;
        }
    }
    // A settled answer from a related hand beats open numbers of this one.
    const ShogiMateHashEntry* hit = exact;
    if (settled && (!exact || (exact->pn != 0 && exact->dn != 0))) hit = settled;
    if (!hit) return 0;
    pn = hit->pn;
    dn = hit->dn;
    length = hit->length;
    return 1;
}

void CShogiMateHashTable::Store(u64 hash, const u32 senteHands[2], int kind, i32 pn, i32 dn,
                                i32 length) {
    if (!entries_) return;
    const u32 low = static_cast<u32>(hash), high = static_cast<u32>(hash >> 32);
    ShogiMateHashEntry* slot = nullptr;
    for (int i = 0; i < probe_ && !slot; ++i) {
        ShogiMateHashEntry& e = entries_[(low + i) & mask_];
        if (e.kind == kMateEmpty ||
            (e.hashLow == low && e.hashHigh == high && e.kind == kind &&
             SameHands(e.hands, senteHands))) {
            slot = &e;
        }
    }
    if (!slot) {
        slot = &entries_[(low + victim_) & mask_];
        victim_ = victim_ + 1 < probe_ ? victim_ + 1 : 0;
    }
    slot->hashLow = low;
    slot->hashHigh = high;
    slot->hands[0] = senteHands[0];
    slot->hands[1] = senteHands[1];
    slot->kind = static_cast<u8>(kind);
    slot->pn = pn;
    slot->dn = dn;
    slot->length = length;
}
