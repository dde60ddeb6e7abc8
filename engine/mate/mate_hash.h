// The mate solver's transposition table: proof and disproof numbers of the
// positions met in one solve, keyed by board hash, the first player's hand
// and whose turn it is in the attack.
#pragma once

#include "types.h"

// Proof and disproof numbers. Infinity is what a node gets when it can never
// be proven (or disproven); the unexpandable value marks a node that the
// depth limit or a full node array kept from being searched: large enough to
// be chosen last, below infinity so that it never counts as settled.
constexpr i32 kMateInfinity = 0x0FFFFFFF;
constexpr i32 kMateUnexpandable = 0x07FFFFFF;

// Whose turn an entry describes, relative to the attack.
enum ShogiMateKind : u8 {
    kMateAttackerToMove = 0,
    kMateDefenderToMove = 1,
    kMateEmpty = 255,
};

struct ShogiMateHashEntry {
    u32 hashLow;
    u32 hashHigh;
    u32 hands[2];  // the first player's word0, word1, whichever side attacks
    u8 kind;       // ShogiMateKind
    i32 pn;
    i32 dn;
    i32 length;
};

class CShogiMateHashTable {
public:
    CShogiMateHashTable() = default;
    ~CShogiMateHashTable();
    CShogiMateHashTable(const CShogiMateHashTable&) = delete;
    CShogiMateHashTable& operator=(const CShogiMateHashTable&) = delete;

    // 2^bits entries, at most probe of them visited from an entry's home;
    // cleared. False, and no storage, when the sizes make no sense (bits
    // outside 0..24, probe below 1) or the storage cannot be had.
    bool Alloc(int bits, int probe);
    void Free();
    void Clear();

    // senteHands are the first player's two hand words of the position;
    // attacker is the side that gives the checks in this solve. An entry of
    // the same board and turn answers when its hands are the same, or when
    // it settles the question for a hand that cannot be better for the
    // attacker: a proof with no more in the attacker's hand, a disproof with
    // no less. Returns 1 and the entry's numbers, or 0.
    int Probe(u64 hash, const u32 senteHands[2], int kind, int attacker, i32& pn, i32& dn,
              i32& length) const;
    void Store(u64 hash, const u32 senteHands[2], int kind, i32 pn, i32 dn, i32 length);

    bool IsAllocated() const { return entries_ != nullptr; }
    u32 Size() const { return entries_ ? mask_ + 1 : 0; }
    int ProbeLength() const { return probe_; }

private:
    ShogiMateHashEntry* entries_ = nullptr;
    int bits_ = 0;
    int probe_ = 0;
    u32 mask_ = 0;
    int victim_ = 0;  // which entry of a full walk the next store replaces
};
