// What the search tests share: positions written as diagrams, the
// parameter blocks, a callback that counts and can stop a search, and a
// legality check for the moves a search hands out.
//
// A diagram lists nine rows from rank 一 (gote's side) to rank 九, each read
// as printed: file 9 on the left, file 1 on the right. Sente's pieces are
// upper case, gote's lower case (P L N S G B R K, promoted with a leading
// '+'), '.' is empty. A hand is a list of letters with counts, "G2 S".
// Moves are "7776" (7七 to 7六), "2324+" (promoting), "G*52" (a drop).
#pragma once

#include <array>
#include <atomic>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "board_text.h"
#include "eval_support.h"
#include "search.h"

namespace search_support {

using test_board::KindOfLetter;
using test_board::MoveText;
using test_board::ParseHand;
using test_board::ParseToken;
using test_board::Sq;

using Diagram = std::array<const char*, 9>;

inline CShogiPosition Position(const Diagram& rows, const char* senteHand = "",
                               const char* goteHand = "") {
    u8 board[kBoardSize];
    test_board::PrintedBoard(rows, board);
    u8 sente[kHandTypes], gote[kHandTypes];
    ParseHand(senteHand, sente);
    ParseHand(goteHand, gote);
    CShogiPosition position;
    std::memset(&position, 0, sizeof position);
    position.SetFromBoard(board, sente, gote);
    return position;
}

inline CShogiPosition Handicap(int code) {
    CShogiPosition p;
    std::memset(&p, 0, sizeof p);
    p.SetupHandicap(code);
    return p;
}

inline ShogiInternalMove Move(const std::string& text) { return test_board::ParseMove(text); }

inline std::vector<ShogiInternalMove> LegalMoves(const CShogiPosition& p, int side) {
    ShogiMoveEntry list[kMaxMoves];
    const int n = p.GenerateLegalMoves(side, list);
    std::vector<ShogiInternalMove> moves;
    for (int i = 0; i < n; ++i) moves.push_back(list[i].move);
    return moves;
}

inline bool IsLegal(const CShogiPosition& p, int side, const ShogiInternalMove& m) {
    for (const ShogiInternalMove& legal : LegalMoves(p, side)) {
        if (SameMove(legal, m)) return true;
    }
    return false;
}

// A search's answer is right when it is a legal move, or the resignation
// exactly when there is none.
inline bool IsSoundAnswer(const CShogiPosition& p, int side, const ShogiInternalMove& m) {
    if (m.from == kFromResign) return LegalMoves(p, side).empty();
    return IsLegal(p, side, m);
}

using eval_support::Params;

// Counts the reported lines and stops the search when asked to, from any
// thread.
class Callback : public CShogiTurnCallback {
public:
    std::atomic<bool> abort{false};
    std::atomic<int> abortQueries{0};
    int reports = 0;
    std::vector<ShogiInternalMove> lastLine;
    i32 lastValue = 0;

    bool IsAborted() override {
        ++abortQueries;
        return abort.load();
    }
    void Reserved(u32) override {}
    void OnPrincipalVariation(i32, const ShogiInternalMove* moves, i32 count,
                              i32 value) override {
        ++reports;
        lastLine.assign(moves, moves + count);
        lastValue = value;
    }
};

// A search engine for one level, with a fixed seed so that its answers
// repeat.
struct Engine {
    Callback callback;
    CShogiSearch search;
    int level;

    explicit Engine(int level_, u32 seed = 12345) : level(level_) {
        if (!search.InitForLevel(&callback, level, &Params(level >= 5))) {
            throw std::runtime_error("search init failed");
        }
        search.SeedRandom(seed);
    }
    CShogiSearchWorker& Worker() { return search.Worker(0); }

    // As the thinker searches: quick at level 1 and below, else timed.
    i32 Think(const CShogiPosition& p, int side, ShogiScoredMove& best, double seconds = 0,
              i32 nodes = 0) {
        if (level <= 1) return search.SearchQuick(p, side, best);
        return search.SearchTimed(p, side, level * kOnePly, kQuiescenceBound, seconds, nodes,
                                  best, false);
    }
};

// Positions from several stages of a game, for sweeps over the search.
struct NamedPosition {
    const char* name;
    CShogiPosition position;
    int side;
};

inline std::vector<NamedPosition> SweepPositions() {
    std::vector<NamedPosition> v;
    v.push_back({"even", Handicap(0), kSente});
    for (int code = 1; code <= 11; ++code) v.push_back({"handicap", Handicap(code), kGote});
    v.push_back({"yagura middlegame",
                 Position({"l n . . . . g n l",
                           ". r . . . . s k .",
                           "p . s p g p b p p",
                           ". . p . p . p . .",
                           ". p . . . . . P .",
                           ". . P . P P P . .",
                           "P P B P S . . . P",
                           ". . G . G . . R .",
                           "L N K . . . . N L"},
                          "P", "S"),
                 kSente});
    v.push_back({"attack on the king",
                 Position({"l n . . . . . n l",
                           ". . . . . r g k .",
                           ". . . p . g s p p",
                           "p . p . p p p . .",
                           ". p . . . . . N .",
                           "P . P . P . P . .",
                           ". P S P . P . . P",
                           ". K G . G . . . .",
                           "L N . . . . . +R L"},
                          "B S P2", "B P"),
                 kGote});
    v.push_back({"in check",
                 Position({". . . . k . . . .",
                           ". . . . P . . . .",
                           ". . . . . . . . .",
                           ". . . . . . . . .",
                           ". . . . . . . . .",
                           ". . . . . . . . .",
                           ". . . . . . . . .",
                           ". . . . . . . . .",
                           ". . . . K . . . ."},
                          "G", "R"),
                 kGote});
    v.push_back({"one legal move",
                 Position({"k . . . . . . . .",
                           ". . . . . . . . .",
                           ". . R . . . . . .",
                           ". . . . . . . . .",
                           ". . . . . . . . .",
                           ". . . . . . . . .",
                           ". . . . . . . . .",
                           ". . . . . . . . .",
                           ". R . . K . . . ."}),
                 kGote});
    v.push_back({"mated",
                 Position({". . . . k . . . .",
                           ". . . . G . . . .",
                           ". . . . P . . . .",
                           ". . . . . . . . .",
                           ". . . . . . . . .",
                           ". . . . . . . . .",
                           ". . . . . . . . .",
                           ". . . . . . . . .",
                           ". . . . K . . . ."}),
                 kGote});
    return v;
}

}  // namespace search_support
