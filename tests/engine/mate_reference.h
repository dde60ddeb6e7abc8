// A plain and-or search for mate by checks, to hold the mate solver's
// answers against: every check of the attacker, every legal reply of the
// defender, to a fixed number of plies, with nothing but a memo of settled
// positions. It shares only the move generators with the solver, and checks
// what it takes from them: an attacker's move must leave the defender in
// check, a reply must leave the defender's king safe, and a mate given by a
// dropped pawn does not count.
#pragma once

#include <cstring>
#include <unordered_map>
#include <vector>

#include "position.h"

namespace mate_reference {

inline bool IsPawnDrop(const ShogiInternalMove& m) {
    return m.from == kFromDrop + kPawn;
}

inline bool SameMove(const ShogiInternalMove& a, const ShogiInternalMove& b) {
    return a.from == b.from && a.to == b.to && a.promote == b.promote;
}

class AndOrSearch {
public:
    explicit AndOrSearch(int attacker) : attacker_(attacker), defender_(attacker ^ 1) {}

    // Whether the attacker, to move, mates within plies (an odd count).
    bool AttackerMates(CShogiPosition& p, int plies) {
        if (plies < 1) return false;
        bool known;
        if (Recall(p, attacker_, plies, known)) return known;
        std::vector<ShogiMoveEntry> checks(kMaxMoves);
        const int n = p.GenerateChecks(attacker_, checks.data());
        bool mate = false;
        for (int i = 0; i < n && !mate; ++i) mate = CheckMates(p, checks[i].move, plies);
        Remember(p, attacker_, plies, mate);
        return mate;
    }

    // Whether the attacker's check, played from p, mates within plies.
    bool CheckMates(CShogiPosition& p, const ShogiInternalMove& check, int plies) {
        ShogiUndoInfo undo;
        p.DoMove(attacker_, check, undo);
        const bool mate = p.IsInCheck(defender_) && DefenderMated(p, plies - 1, check);
        p.UndoMove(attacker_, undo);
        return mate;
    }

    // The shortest mate within limit plies, or 0.
    int MateLength(CShogiPosition& p, int limit) {
        for (int plies = 1; plies <= limit; plies += 2) {
            if (AttackerMates(p, plies)) return plies;
        }
        return 0;
    }

    // The checks that mate within plies.
    std::vector<ShogiInternalMove> MatingChecks(CShogiPosition& p, int plies) {
        std::vector<ShogiMoveEntry> checks(kMaxMoves);
        const int n = p.GenerateChecks(attacker_, checks.data());
        std::vector<ShogiInternalMove> mating;
        for (int i = 0; i < n; ++i) {
            if (CheckMates(p, checks[i].move, plies)) mating.push_back(checks[i].move);
        }
        return mating;
    }

    long long Positions() const { return positions_; }

private:
    struct Key {
        u64 hash;
        u32 hands[4];
        int side;
        int plies;
        bool operator==(const Key& o) const {
            return hash == o.hash && side == o.side && plies == o.plies &&
                   std::memcmp(hands, o.hands, sizeof hands) == 0;
        }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            u64 h = k.hash ^ (u64(k.hands[0]) << 1) ^ (u64(k.hands[1]) << 7) ^
                    (u64(k.hands[2]) << 13) ^ (u64(k.hands[3]) << 19);
            return static_cast<size_t>(h * 31 + u64(k.side) * 7 + u64(k.plies));
        }
    };

    static Key MakeKey(const CShogiPosition& p, int side, int plies) {
        Key k;
        k.hash = p.hash;
        k.hands[0] = p.hands[0][0];
        k.hands[1] = p.hands[0][1];
        k.hands[2] = p.hands[1][0];
        k.hands[3] = p.hands[1][1];
        k.side = side;
        k.plies = plies;
        return k;
    }

    bool Recall(const CShogiPosition& p, int side, int plies, bool& value) const {
        auto it = memo_.find(MakeKey(p, side, plies));
        if (it == memo_.end()) return false;
        value = it->second;
        return true;
    }

    void Remember(const CShogiPosition& p, int side, int plies, bool value) {
        ++positions_;
        memo_[MakeKey(p, side, plies)] = value;
    }

    // Defender to move, in check from last.
    bool DefenderMated(CShogiPosition& p, int plies, const ShogiInternalMove& last) {
        // One position can follow a pawn drop or a pawn push, and only the
        // drop may not mate: the memo keeps the two apart.
        const int tag = defender_ + (IsPawnDrop(last) ? 2 : 0);
        bool known;
        if (Recall(p, tag, plies, known)) return known;
        std::vector<ShogiMoveEntry> replies(kMaxMoves);
        const int n = p.GenerateLegalMoves(defender_, replies.data());
        bool escaped = false;
        int legal = 0;
        for (int i = 0; i < n && !escaped; ++i) {
            ShogiUndoInfo undo;
            p.DoMove(defender_, replies[i].move, undo);
            // A reply that leaves the king attacked is no reply.
            if (!p.IsInCheck(defender_)) {
                ++legal;
                escaped = plies < 2 || !AttackerMates(p, plies - 1);
            }
            p.UndoMove(defender_, undo);
        }
        const bool mated = legal == 0 ? !IsPawnDrop(last) : !escaped;
        Remember(p, tag, plies, mated);
        return mated;
    }

    int attacker_;
    int defender_;
    long long positions_ = 0;
    std::unordered_map<Key, bool, KeyHash> memo_;
};

}  // namespace mate_reference
