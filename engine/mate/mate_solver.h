// Mate by checks (tsume): a depth-first proof-number search in which the
// attacker plays only checks and the defender every legal move. The tree
// lives in a fixed node array that holds the current path with the children
// and grandchildren of its nodes; deeper knowledge survives only in the
// transposition table. A node budget, a depth limit and the owner's abort
// request bound the work.
#pragma once

#include <csetjmp>

#include "mate/mate_expansions.h"
#include "mate/mate_hash.h"
#include "position.h"
#include "repetition.h"

struct ShogiMateNode {
    ShogiInternalMove move;  // the move that leads to the node; extra unused
    i32 pn;                  // thresholds while the node is searched, numbers after
    i32 dn;
    i32 length;              // plies of the mate (or of the refutation) from this move
    i32 firstChild;
    i32 endChild;            // one past the last child
    i32 expansionMark;       // -1 while the children have no children; else the
                             // node count to go back to when the search returns;
                             // kBlocked when searching it again could change nothing
};

// What GetBestMove found.
enum ShogiMateStatus : int {
    kMateProven = 1,     // a forced mate; the move starts it
    kMateRefuted = 2,    // no mate by checks (or no move at all)
    kMateUndecided = 3,  // the budget, the depth limit or a cycle left it open
};

class CShogiMateSolver {
public:
    static constexpr int kDefaultDepth = 25;
    static constexpr int kNodesPerPly = 96;
    static constexpr int kRootNodes = 532;
    static constexpr i32 kCheckInterval = 10000;
    // Expansion mark of a node that the depth limit, a full node array or a
    // search that got nowhere keeps from being chosen again; its parent's
    // next expansion gives it another chance.
    static constexpr i32 kBlocked = -2;

    CShogiMateSolver() = default;
    ~CShogiMateSolver();
    CShogiMateSolver(const CShogiMateSolver&) = delete;
    CShogiMateSolver& operator=(const CShogiMateSolver&) = delete;

    // Storage for a search of at most maxDepth plies that ends after budget
    // nodes. The table (may be null: no transpositions) and the callback
    // (may be null: never aborted) stay the caller's. False, and no storage,
    // when maxDepth is negative or absurd or the storage cannot be had.
    bool Alloc(CShogiMateHashTable* table, CShogiTurnCallback* callback, int maxDepth,
               i32 budget);
    void Free();

    // Whether the attacker mates by checks; side is the side to move, and
    // the attacker is side when attackerToMove, else the other side. With a repetition table, a first check that brings
    // back a recorded position with the defender to move is never tried.
    // The table's entries are only valid for one root: clear it before
    // solving another position. False only without storage or when the
    // root's moves do not fit; true also when the search was cut off.
    bool Solve(const CShogiPosition& position, int side, bool attackerToMove,
               const CShogiRepetitionTable* repetitions);

    // attackerFlag 1 reads a solve with the attacker to move: kMateProven
    // with the shortest proven check written to out; kMateRefuted when every
    // check is refuted, or with resignation (origin 253) when there is none;
    // kMateUndecided otherwise. attackerFlag 0 reads a solve with the
    // defender to move: kMateProven when every reply loses (out = the one
    // that lasts longest; resignation when there is none), kMateRefuted with
    // the first reply that escapes, kMateUndecided otherwise. A flag that
    // does not match the last solve, or a failed solve, gives kMateUndecided
    // and leaves out alone.
    int GetBestMove(ShogiInternalMove& out, int attackerFlag) const;

    // Plies of the mate behind the move GetBestMove reports as proven; 0
    // when it reports none.
    i32 MateLength() const;
    i32 NodeCount() const { return nodeCount_; }
    // Whether the last solve ended by the budget or the abort request.
    bool WasCutOff() const { return cutOff_; }
    int Capacity() const { return capacity_; }
    // Whether the solver holds the memory of expansions (made by its first
    // solve with a budget).
    bool KeepsExpansions() const { return expansions_.IsAllocated(); }

private:
    void KeepExpansions();
    void CountNode();
    void SearchAttack(int index);
    void SearchDefend(int index);
    // Each appends the moves of position as new nodes (pn = dn = 1) and
    // returns how many, or -1 when they would not fit.
    int GenerateAttackMoves(const CShogiPosition& position);
    int GenerateDefendMoves(const CShogiPosition& position);
    int AppendNodes(int count);
    static void InitNode(ShogiMateNode& node, const ShogiInternalMove& move);
    bool ExpandAttackNode(int index);
    bool ExpandDefendNode(int index);
    bool Expand(int index, int kind);
    static void SetChildren(ShogiMateNode& child, int kind, int first, int n);
    void UpdateAttackNode(int index, i32& pn, i32& dn, i32& length) const;
    void UpdateDefendNode(int index, i32& pn, i32& dn, i32& length) const;
    int SelectAttackChild(int index, i32 pnThreshold, i32 dnThreshold, i32 dn);
    int SelectDefendChild(int index, i32 pnThreshold, i32 dnThreshold, i32 pn);
    static bool IsCandidate(const ShogiMateNode& child);
    void BlockIfStalled(int index, i32 pnThreshold, i32 dnThreshold);
    static void Block(ShogiMateNode& node);
    static void SetRefuted(ShogiMateNode& node);
    static void SetNumbers(ShogiMateNode& node, i32 pn, i32 dn, i32 length);
    void Settle(ShogiMateNode& node, i32 pn, i32 dn, i32 length);
    void FilterRepetitions(const CShogiRepetitionTable& repetitions);
    bool RepeatsPath() const;
    bool OpenNode(int index, int kind, i32 pnThreshold, i32 dnThreshold);
    bool TableReaches(int kind, i32 pnThreshold, i32 dnThreshold, i32& pn, i32& dn,
                      i32& length) const;
    bool Keeps(int index) const;
    bool KeptExpansionMoves(int index, int kind, int& moves) const;
    bool ProbeTable(int kind, i32& pn, i32& dn, i32& length) const;
    void StoreTable(int kind, i32 pn, i32 dn, i32 length);
    void Play(const ShogiInternalMove& move);
    void TakeBack();
    int SideAt(int depth) const { return rootSide_ ^ (depth & 1); }
    int BestAttackChild() const;
    int BestDefendChild(int& status) const;

    CShogiPosition position_;
    int attacker_ = kSente;
    int defender_ = kGote;
    int rootSide_ = kSente;    // side to move at the root
    bool rootAttacker_ = true; // whether the attacker is to move at the root
    int maxDepth_ = kDefaultDepth;
    i32 budget_ = 0;
    ShogiMoveEntry moves_[kMaxMoves];
    ShogiMateNode* nodes_ = nullptr;
    int used_ = 0;
    int capacity_ = 0;
    ShogiUndoInfo* undo_ = nullptr;
    int depth_ = 0;
    CShogiTurnCallback* callback_ = nullptr;
    CShogiMateHashTable* table_ = nullptr;
    std::jmp_buf jump_;
    i32 nodeCount_ = 0;
    i32 nextCheck_ = 0;
    i32 checkInterval_ = kCheckInterval;
    bool solved_ = false;  // the last Solve built a root
    bool cutOff_ = false;
    CShogiMateExpansionCache expansions_;
};
