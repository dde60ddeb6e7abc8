// Checks of the move generators and of make and unmake over whole trees.
//
// ReferenceLegalMoves is a slow generator written straight from the rules:
// every pseudo-legal move is played on a copy of the board, the copy is
// rebuilt from scratch, and the move stays when the mover's king is not
// attacked. It shares nothing with the engine's generators but the piece
// movement table and the from-scratch Rebuild.
//
// CheckTree walks the legal move tree and at every node checks the
// generators against the reference and against each other, and every
// DoMove and UndoMove against a rebuild.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "position.h"
#include "position_check.h"

namespace move_tree_check {

inline std::string SquareText(int sq) {
    return std::to_string(SquareColumn(Square{sq}) + 1) + std::to_string(SquareRow(Square{sq}) + 1);
}

inline std::string MoveText(const ShogiInternalMove& m) {
    if (m.from >= kFromFirstSpecial) return "special " + std::to_string(m.from);
    if (m.from >= kFromDrop) return std::string(1, "PLNSGBR"[m.from - kFromDrop]) + "*" + SquareText(m.to);
    return SquareText(m.from) + "-" + SquareText(m.to) + (m.promote ? "+" : "");
}

inline u32 Key(const ShogiInternalMove& m) {
    return u32{m.from} << 16 | u32{m.to} << 8 | m.promote;
}

template <typename Entry>
std::vector<u32> Keys(const Entry* list, int n) {
    std::vector<u32> keys;
    for (int i = 0; i < n; ++i) keys.push_back(Key(list[i].move));
    return keys;
}

inline std::vector<u32> Sorted(std::vector<u32> keys) {
    std::sort(keys.begin(), keys.end());
    return keys;
}

inline std::string KeysText(const std::vector<u32>& keys) {
    std::string text;
    for (u32 k : keys) {
        ShogiInternalMove m = {u8(k >> 16), u8(k >> 8), u8(k), 0};
        text += " " + MoveText(m);
    }
    return text.empty() ? " (none)" : text;
}

// The rows where a piece of the type could never move again.
inline bool DeadRow(int side, int type, int row) {
    int fromFar = side == kSente ? row : 8 - row;
    if (type == kPawn || type == kLance) return fromFar == 0;
    if (type == kKnight) return fromFar <= 1;
    return false;
}

inline bool InZone(int side, int sq) {
    return side == kSente ? SquareRow(Square{sq}) <= 2 : SquareRow(Square{sq}) >= 6;
}

// The position after a move, made by editing the board and the hand counts
// and rebuilding everything.
inline CShogiPosition PlayedFromScratch(const CShogiPosition& p, int side, const ShogiInternalMove& m) {
    u8 board[kBoardSize];
    std::memcpy(board, p.board, sizeof board);
    u8 hands[2][kHandTypes];
    UnpackHands(p.hands[0][0], p.hands[0][1], hands[0]);
    UnpackHands(p.hands[1][0], p.hands[1][1], hands[1]);
    if (m.from >= kFromDrop) {
        --hands[side][m.from - kFromDrop];
        board[BoardIndex(m.To())] = MakePiece(side, m.from - kFromDrop);
    } else {
        u8 captured = board[BoardIndex(m.To())];
        if (captured != kEmpty) ++hands[side][captured & kTypeMask];
        board[BoardIndex(m.To())] = static_cast<u8>(board[BoardIndex(m.From())] | (m.promote ? kPromotedBit : 0));
        board[BoardIndex(m.From())] = kEmpty;
    }
    CShogiPosition q;
    std::memset(&q, 0, sizeof q);
    q.SetFromBoard(board, hands[0], hands[1]);
    return q;
}

inline std::vector<ShogiInternalMove> ReferenceLegalMoves(const CShogiPosition& p, int side,
                                                          bool judgePawnDropMate = true) {
    std::vector<ShogiInternalMove> pseudo;
    auto add = [&](int from, int to, int kind) {
        u8 target = p.At(Square{to});
        if (target == kWall || (target != kEmpty && PieceSide(target) == side)) return;
        if (target != kEmpty && PieceKind(target) == kKing) return;
        bool canPromote = kind < kPromotedBit && kind != kGold && kind != kKing;
        if (canPromote && (InZone(side, from) || InZone(side, to))) {
            pseudo.push_back({u8(from), u8(to), 1, 0});
            if (DeadRow(side, kind, SquareRow(Square{to}))) return;
        }
        pseudo.push_back({u8(from), u8(to), 0, 0});
    };
    for (int i = 0; i < kSquareCount; ++i) {
        Square sq = NthSquare(i);
        int code = p.At(sq);
        if (!IsPieceCode(code) || PieceSide(code) != side) continue;
        const ShogiPieceMoves& moves = PieceMoves(side, code);
        for (int k = 0; moves.slides[k] != kListEnd; ++k) {
            int step = kDirectionOffset[moves.slides[k]];
            for (int t = sq + step; p.At(Square{t}) != kWall; t += step) {
                add(sq, t, PieceKind(code));
                if (p.At(Square{t}) != kEmpty) break;
            }
        }
        for (int k = 0; moves.steps[k] != kListEnd; ++k) add(sq, sq + kDirectionOffset[moves.steps[k]], PieceKind(code));
    }
    for (int type = 0; type < kHandTypes; ++type) {
        if (!p.HandOf(side, type)) continue;
        for (int i = 0; i < kSquareCount; ++i) {
            Square sq = NthSquare(i);
            if (p.At(sq) != kEmpty || DeadRow(side, type, SquareRow(sq))) continue;
            bool secondPawn = false;
            for (int row = 0; row < 9 && type == kPawn; ++row) {
                secondPawn |= p.At(MakeSquare(row, SquareColumn(sq))) == MakePiece(side, kPawn);
            }
            if (!secondPawn) pseudo.push_back({u8(kFromDrop + type), u8(sq), 0, 0});
        }
    }
    std::vector<ShogiInternalMove> legal;
    for (const ShogiInternalMove& m : pseudo) {
        CShogiPosition q = PlayedFromScratch(p, side, m);
        if (q.IsInCheck(side)) continue;
        if (judgePawnDropMate && m.from == kFromDrop + kPawn && q.IsInCheck(side ^ 1) &&
            ReferenceLegalMoves(q, side ^ 1, false).empty()) {
            continue;
        }
        legal.push_back(m);
    }
    return legal;
}

// Non-promotions that the search's lists leave out, besides the dead rows.
inline bool SearchOmits(int side, int kind, int to) {
    int fromFar = side == kSente ? SquareRow(Square{to}) : 8 - SquareRow(Square{to});
    switch (kind) {
    case kPawn: case kBishop: case kRook: return true;
    case kLance: case kKnight: return fromFar <= 1;
    default: return false;
    }
}

struct TreeOptions {
    bool reference = true;  // compare with ReferenceLegalMoves at inner nodes
    bool families = true;   // compare the search lists and the checks
};

class TreeChecker {
public:
    explicit TreeChecker(TreeOptions options = {}) : options_(options) {}

    // Walks depth plies below p (side to move) and counts the leaves.
    testing::AssertionResult Walk(CShogiPosition& p, int side, int depth, u64& leaves) {
        leaves = 0;
        path_.clear();
        return Node(p, side, depth, leaves);
    }

    // The generators at one position, for callers that walk on their own.
    testing::AssertionResult CheckLists(const CShogiPosition& p, int side) {
        ShogiMoveEntry list[kMaxMoves];
        return CompareLists(p, side, list, p.GenerateLegalMoves(side, list));
    }

    // DoMove with its checks; the move joins the path shown on failure.
    testing::AssertionResult Play(CShogiPosition& p, int side, const ShogiInternalMove& m, ShogiUndoInfo& undo) {
        path_.push_back(m);
        const CShogiPosition before = p;
        p.DoMove(side, m, undo);
        if (undo.from != m.from || undo.to != m.to || undo.hash != before.hash ||
            std::memcmp(undo.hands, before.hands, sizeof undo.hands) != 0) {
            return Fail("undo record does not hold the move and the position before it");
        }
        testing::AssertionResult rebuilt = position_check::MatchesRebuild(p);
        if (!rebuilt) return Fail(std::string("after DoMove: ") + rebuilt.message());
        if (p.IsInCheck(side)) return Fail("the move leaves the mover's king attacked");
        return testing::AssertionSuccess();
    }

    // UndoMove, which must give back the position before the move.
    testing::AssertionResult TakeBack(CShogiPosition& p, int side, const ShogiUndoInfo& undo,
                                      const CShogiPosition& before) {
        p.UndoMove(side, undo);
        testing::AssertionResult restored = position_check::SamePositionState(before, p);
        if (!restored) return Fail(std::string("after UndoMove: ") + restored.message());
        path_.pop_back();
        return testing::AssertionSuccess();
    }

private:
    testing::AssertionResult Fail(const std::string& what) const {
        std::string line;
        for (const ShogiInternalMove& m : path_) line += " " + MoveText(m);
        return testing::AssertionFailure() << what << "\n  after moves:" << (line.empty() ? " (root)" : line);
    }

    testing::AssertionResult CompareLists(const CShogiPosition& p, int side, const ShogiMoveEntry* list, int n) {
        std::vector<u32> mine = Sorted(Keys(list, n));
        if (std::adjacent_find(mine.begin(), mine.end()) != mine.end()) return Fail("a move appears twice");
        if (options_.reference) {
            std::vector<ShogiInternalMove> ref = ReferenceLegalMoves(p, side);
            std::vector<u32> expected;
            for (const ShogiInternalMove& m : ref) expected.push_back(Key(m));
            expected = Sorted(expected);
            if (mine != expected) {
                std::vector<u32> missing, extra;
                std::set_difference(expected.begin(), expected.end(), mine.begin(), mine.end(), std::back_inserter(missing));
                std::set_difference(mine.begin(), mine.end(), expected.begin(), expected.end(), std::back_inserter(extra));
                return Fail("legal moves differ from the reference; missing:" + KeysText(missing) +
                            "; extra:" + KeysText(extra));
            }
        }
        if (!options_.families) return testing::AssertionSuccess();

        // The search's lists: the legal moves without the omitted
        // non-promotions; the quiescence lists a subset of those.
        std::vector<u32> search;
        for (int i = 0; i < n; ++i) {
            const ShogiInternalMove& m = list[i].move;
            ShogiInternalMove promoted = m;
            promoted.promote = 1;
            bool hasPromotion = !m.promote && std::binary_search(mine.begin(), mine.end(), Key(promoted));
            if (m.from < kFromDrop && hasPromotion && SearchOmits(side, PieceKind(p.At(m.From())), m.To())) continue;
            search.push_back(Key(m));
        }
        search = Sorted(search);
        ShogiScoredMove scored[kMaxMoves];
        int ns = p.GenerateSearchMoves(side, scored);
        if (Sorted(Keys(scored, ns)) != search) return Fail("search moves are not the legal moves less the omitted ones");
        int nq = p.GenerateQuiescenceMoves(side, scored);
        std::vector<u32> quiet = Sorted(Keys(scored, nq));
        if (!std::includes(search.begin(), search.end(), quiet.begin(), quiet.end())) {
            return Fail("quiescence moves outside the search moves");
        }

        // Checks: exactly the legal moves after which the opponent is in check.
        std::vector<u32> checks;
        for (int i = 0; i < n; ++i) {
            CShogiPosition q = p;
            ShogiUndoInfo undo;
            q.DoMove(side, list[i].move, undo);
            if (q.IsInCheck(side ^ 1)) checks.push_back(Key(list[i].move));
        }
        ShogiMoveEntry checking[kMaxMoves];
        int nc = p.GenerateChecks(side, checking);
        std::vector<u32> got = Sorted(Keys(checking, nc));
        if (got != Sorted(checks)) {
            return Fail("checks differ; expected:" + KeysText(Sorted(checks)) + "; got:" + KeysText(got));
        }
        return testing::AssertionSuccess();
    }

    testing::AssertionResult Node(CShogiPosition& p, int side, int depth, u64& leaves) {
        if (depth == 0) {
            ++leaves;
            return testing::AssertionSuccess();
        }
        ShogiMoveEntry list[kMaxMoves];
        int n = p.GenerateLegalMoves(side, list);
        testing::AssertionResult lists = CompareLists(p, side, list, n);
        if (!lists) return lists;
        for (int i = 0; i < n; ++i) {
            const CShogiPosition before = p;
            ShogiUndoInfo undo;
            testing::AssertionResult played = Play(p, side, list[i].move, undo);
            if (!played) return played;
            testing::AssertionResult below = Node(p, side ^ 1, depth - 1, leaves);
            if (!below) return below;
            testing::AssertionResult back = TakeBack(p, side, undo, before);
            if (!back) return back;
        }
        return testing::AssertionSuccess();
    }

    TreeOptions options_;
    std::vector<ShogiInternalMove> path_;
};

}  // namespace move_tree_check
