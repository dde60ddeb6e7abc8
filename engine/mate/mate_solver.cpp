#include "mate/mate_solver.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Far beyond any useful depth; keeps the node count of Alloc in range.
constexpr int kMaxSolverDepth = 1000;

// Sum of numbers for the side that needs every child: a child at the
// unexpandable mark or beyond is not added, it only lifts the sum to itself,
// so one blocked child keeps the node from looking cheap without the sum
// overflowing.
struct SaturatingSum {
    i32 sum = 0;
    i32 blocked = 0;
    void Add(i32 value) {
        if (value >= kMateUnexpandable) blocked = std::max(blocked, value);
        else sum = std::min(sum + value, kMateInfinity);
    }
    i32 Value() const { return std::max(sum, blocked); }
};

}  // namespace

CShogiMateSolver::~CShogiMateSolver() {
    Free();
}

bool CShogiMateSolver::Alloc(CShogiMateHashTable* table, CShogiTurnCallback* callback,
                             int maxDepth, i32 budget) {
    Free();
    if (maxDepth < 0 || maxDepth > kMaxSolverDepth) return false;
    const int capacity = maxDepth * kNodesPerPly + kRootNodes;
    nodes_ = static_cast<ShogiMateNode*>(std::malloc(capacity * sizeof(ShogiMateNode)));
    undo_ = static_cast<ShogiUndoInfo*>(
        std::malloc((maxDepth > 0 ? maxDepth : 1) * sizeof(ShogiUndoInfo)));
    if (!nodes_ || !undo_) {
        Free();
        return false;
    }
    capacity_ = capacity;
    maxDepth_ = maxDepth;
    budget_ = budget > 0 ? budget : 0;
    table_ = table;
    callback_ = callback;
    return true;
}

void CShogiMateSolver::Free() {
    std::free(nodes_);
    std::free(undo_);
    expansions_.Free();
    nodes_ = nullptr;
    undo_ = nullptr;
    capacity_ = used_ = depth_ = 0;
    solved_ = cutOff_ = false;
}

bool CShogiMateSolver::Solve(const CShogiPosition& position, int side, bool attackerToMove,
                             const CShogiRepetitionTable* repetitions) {
    solved_ = cutOff_ = false;
    nodeCount_ = 0;
    if (!nodes_ || capacity_ < kRootNodes) return false;
    position_ = position;
    KeepExpansions();
    rootSide_ = side & 1;
    rootAttacker_ = attackerToMove;
    attacker_ = attackerToMove ? rootSide_ : rootSide_ ^ 1;
    defender_ = attacker_ ^ 1;
    depth_ = 0;
    nextCheck_ = std::min(checkInterval_, budget_);

    ShogiMateNode& root = nodes_[0];
    std::memset(&root, 0, sizeof root);
    root.pn = root.dn = kMateInfinity;
    root.firstChild = 1;
    root.expansionMark = -1;
    used_ = 1;
    const int n = attackerToMove ? GenerateAttackMoves(position_) : GenerateDefendMoves(position_);
    if (n < 0) return false;
    root.endChild = 1 + n;
    if (attackerToMove && repetitions) FilterRepetitions(*repetitions);
    solved_ = true;

    // A cut-off jumps back here from CountNode. Only members are read after
    // it; the frames it leaves hold plain values and nothing to destroy.
    if (setjmp(jump_) == 0) {
        if (rootAttacker_) SearchAttack(0);
        else SearchDefend(0);
    } else {
        cutOff_ = true;
        while (depth_ > 0) TakeBack();
    }
    return true;
}

// The cache is made by the first solve that can expand a node, not by
// Alloc: a solver whose budget is 0 stops at its root, and thinkers that
// never solve take none of its memory. Without it every node is expanded
// anew, to the same answers.
void CShogiMateSolver::KeepExpansions() {
    if (expansions_.IsAllocated()) expansions_.Clear();
    else if (budget_ > 0) expansions_.Alloc();
}

void CShogiMateSolver::CountNode() {
    if (++nodeCount_ < nextCheck_) return;
    nextCheck_ = budget_ - nodeCount_ > checkInterval_ ? nodeCount_ + checkInterval_ : budget_;
    if (nodeCount_ >= budget_ || (callback_ && callback_->IsAborted())) {
        // Every frame between Solve and here is SearchAttack, SearchDefend or
        // this function: none holds an object with a destructor, and the
        // state that outlives the jump (nodes, position, depth, counters)
        // lives in members.
        std::longjmp(jump_, 1);
    }
}

// --- generation and expansion

void CShogiMateSolver::InitNode(ShogiMateNode& node, const ShogiInternalMove& move) {
    node.move = move;
    node.move.extra = 0;
    node.pn = node.dn = 1;
    node.length = 0;
    node.firstChild = node.endChild = 0;
    node.expansionMark = -1;
}

int CShogiMateSolver::AppendNodes(int count) {
    if (count > capacity_ - used_) return -1;
    for (int i = 0; i < count; ++i) InitNode(nodes_[used_ + i], moves_[i].move);
    used_ += count;
    return count;
}

int CShogiMateSolver::GenerateAttackMoves(const CShogiPosition& position) {
    return AppendNodes(position.GenerateChecks(attacker_, moves_));
}

int CShogiMateSolver::GenerateDefendMoves(const CShogiPosition& position) {
    return AppendNodes(position.GenerateLegalMoves(defender_, moves_));
}

// Gives every check of the node its replies; a check without a reply is
// mate and settled here.
bool CShogiMateSolver::ExpandAttackNode(int index) {
    return Expand(index, kMateAttackerToMove);
}

// Gives every reply of the node the attacker's checks; a reply after which
// there is no check escapes and is settled here.
bool CShogiMateSolver::ExpandDefendNode(int index) {
    return Expand(index, kMateDefenderToMove);
}

// The root's checks may have been filtered against the game's history:
// they are not the position's alone, and its expansion is never kept.
bool CShogiMateSolver::Keeps(int index) const {
    return index != 0 && expansions_.IsAllocated();
}

// The moves the node's expansion gives its children, all told, when the
// cache still holds it.
bool CShogiMateSolver::KeptExpansionMoves(int index, int kind, int& moves) const {
    if (!Keeps(index)) return false;
    const ShogiMateNode& node = nodes_[index];
    moves = expansions_.KeptMoves(position_, kind, node.endChild - node.firstChild);
    return moves >= 0;
}

bool CShogiMateSolver::Expand(int index, int kind) {
    const int mark = used_;
    const bool keep = Keeps(index);
    ShogiMateExpansionReader known(nullptr, 0, 0);
    if (keep && expansions_.Find(position_, kind, known)) {
        for (int c = nodes_[index].firstChild; c < nodes_[index].endChild; ++c) {
            const int n = known.NextCount();
            if (n > capacity_ - used_) {
                used_ = mark;
                return false;
            }
            const int first = used_;
            for (int m = 0; m < n; ++m) InitNode(nodes_[used_ + m], known.NextMove());
            used_ += n;
            SetChildren(nodes_[c], kind, first, n);
        }
        nodes_[index].expansionMark = mark;
        return true;
    }
    ShogiMateExpansion* record = keep ? expansions_.Begin(position_, kind) : nullptr;
    const bool attack = kind == kMateAttackerToMove;
    const int side = attack ? attacker_ : defender_;
    for (int c = nodes_[index].firstChild; c < nodes_[index].endChild; ++c) {
        // Each child is played on a copy: copying costs less than taking the
        // move back.
        CShogiPosition child = position_;
        ShogiUndoInfo undo;
        child.DoMove(side, nodes_[c].move, undo);
        const int first = used_;
        const int n = attack ? GenerateDefendMoves(child) : GenerateAttackMoves(child);
        if (n < 0) {
            used_ = mark;
            return false;
        }
        record = expansions_.Add(record, moves_, n);
        SetChildren(nodes_[c], kind, first, n);
    }
    expansions_.End(record);
    nodes_[index].expansionMark = mark;
    return true;
}

// The children of child are the n nodes from first; without any, a check
// (an attacker's child) is mate and a reply escapes.
void CShogiMateSolver::SetChildren(ShogiMateNode& child, int kind, int first, int n) {
    child.firstChild = first;
    child.endChild = first + n;
    child.expansionMark = -1;
    if (n != 0) return;
    const bool attack = kind == kMateAttackerToMove;
    child.pn = attack ? 0 : kMateInfinity;
    child.dn = attack ? kMateInfinity : 0;
    child.length = 1;
}

// --- numbers

// The attacker needs one check that mates: pn is the cheapest child's, dn
// the sum. The length is that of the shortest proven check, of the longest
// refutation when all are refuted, and 0 while neither is known.
void CShogiMateSolver::UpdateAttackNode(int index, i32& pn, i32& dn, i32& length) const {
    const ShogiMateNode& node = nodes_[index];
    SaturatingSum sum;
    i32 shortest = kMateInfinity, longest = 0;
    pn = kMateInfinity;
    for (int c = node.firstChild; c < node.endChild; ++c) {
        const ShogiMateNode& child = nodes_[c];
        pn = std::min(pn, child.pn);
        sum.Add(child.dn);
        if (child.pn == 0) shortest = std::min(shortest, child.length);
        longest = std::max(longest, child.length);
    }
    dn = sum.Value();
    if (dn == 0) length = longest;
    else length = shortest < kMateInfinity ? shortest : 0;
}

// The defender needs one reply that escapes: the mirror image, with the
// longest resistance as the length of a proven node.
void CShogiMateSolver::UpdateDefendNode(int index, i32& pn, i32& dn, i32& length) const {
    const ShogiMateNode& node = nodes_[index];
    SaturatingSum sum;
    i32 shortest = kMateInfinity, longest = 0;
    dn = kMateInfinity;
    for (int c = node.firstChild; c < node.endChild; ++c) {
        const ShogiMateNode& child = nodes_[c];
        dn = std::min(dn, child.dn);
        sum.Add(child.pn);
        if (child.dn == 0) shortest = std::min(shortest, child.length);
        longest = std::max(longest, child.length);
    }
    pn = sum.Value();
    if (pn == 0) length = longest;
    else length = shortest < kMateInfinity ? shortest : 0;
}

// Whether a child may still be searched from its parent: settled children
// need no search, blocked ones would come back unchanged.
bool CShogiMateSolver::IsCandidate(const ShogiMateNode& child) {
    return child.expansionMark != kBlocked && child.pn != 0 && child.dn != 0;
}

// Among the candidates, the child with the smallest pn (the first of
// equals) gets thresholds that send its search back as soon as another
// candidate becomes cheaper or the node's dn threshold is reached. -1 when
// no candidate is left or the cheapest one has no room below its
// thresholds: its search would return at once, and choosing it again and
// again would never end.
int CShogiMateSolver::SelectAttackChild(int index, i32 pnThreshold, i32 dnThreshold, i32 dn) {
    const ShogiMateNode& node = nodes_[index];
    int best = -1;
    i32 first = kMateInfinity + 1, second = kMateInfinity;
    for (int c = node.firstChild; c < node.endChild; ++c) {
        if (!IsCandidate(nodes_[c])) continue;
        const i32 pn = nodes_[c].pn;
        if (pn < first) {
            second = std::min(first, kMateInfinity);
            first = pn;
            best = c;
        } else if (pn < second) {
            second = pn;
        }
    }
    if (best < 0) return -1;
    ShogiMateNode& child = nodes_[best];
    const i32 pn = std::min(pnThreshold, second + 1);
    const i32 childDn = dnThreshold - dn + child.dn;
    if (child.pn >= pn || child.dn >= childDn) return -1;
    child.pn = pn;
    child.dn = childDn;
    return best;
}

int CShogiMateSolver::SelectDefendChild(int index, i32 pnThreshold, i32 dnThreshold, i32 pn) {
    const ShogiMateNode& node = nodes_[index];
    int best = -1;
    i32 first = kMateInfinity + 1, second = kMateInfinity;
    for (int c = node.firstChild; c < node.endChild; ++c) {
        if (!IsCandidate(nodes_[c])) continue;
        const i32 dn = nodes_[c].dn;
        if (dn < first) {
            second = std::min(first, kMateInfinity);
            first = dn;
            best = c;
        } else if (dn < second) {
            second = dn;
        }
    }
    if (best < 0) return -1;
    ShogiMateNode& child = nodes_[best];
    const i32 dn = std::min(dnThreshold, second + 1);
    const i32 childPn = pnThreshold - pn + child.pn;
    if (child.dn >= dn || child.pn >= childPn) return -1;
    child.dn = dn;
    child.pn = childPn;
    return best;
}

// A child that came back inside both of its thresholds got no further: it
// is blocked and counts as unexpandable until its parent's children are
// rebuilt.
void CShogiMateSolver::BlockIfStalled(int index, i32 pnThreshold, i32 dnThreshold) {
    ShogiMateNode& child = nodes_[index];
    if (child.pn < pnThreshold && child.dn < dnThreshold) Block(child);
}

void CShogiMateSolver::Block(ShogiMateNode& node) {
    node.pn = node.dn = kMateUnexpandable;
    node.expansionMark = kBlocked;
}

// --- the searches

void CShogiMateSolver::SetRefuted(ShogiMateNode& node) {
    node.pn = kMateInfinity;
    node.dn = 0;
    node.length = 0;
}

void CShogiMateSolver::SetNumbers(ShogiMateNode& node, i32 pn, i32 dn, i32 length) {
    node.pn = pn;
    node.dn = dn;
    node.length = length;
}

// A searched node keeps its numbers; the children it expanded are given back
// to the node array.
void CShogiMateSolver::Settle(ShogiMateNode& node, i32 pn, i32 dn, i32 length) {
    SetNumbers(node, pn, dn, length);
    used_ = node.expansionMark;
    node.expansionMark = -1;
}

void CShogiMateSolver::SearchAttack(int index) {
    CountNode();
    ShogiMateNode* node = nodes_ + index;
    const i32 pnThreshold = node->pn, dnThreshold = node->dn;
    // Checks that come back to a position of the path only go round: for
    // the defender such a line is as good as an escape.
    if (RepeatsPath()) {
        SetRefuted(*node);
        return;
    }
    if (depth_ >= maxDepth_) {
        Block(*node);
        return;
    }
    if (!OpenNode(index, kMateAttackerToMove, pnThreshold, dnThreshold)) return;
    i32 pn, dn, length;
    UpdateAttackNode(index, pn, dn, length);
    while (pnThreshold > pn && pnThreshold != kMateUnexpandable && dnThreshold > dn) {
        const int c = SelectAttackChild(index, pnThreshold, dnThreshold, dn);
        if (c < 0) break;
        const i32 childPn = nodes_[c].pn, childDn = nodes_[c].dn;
        Play(nodes_[c].move);
        SearchDefend(c);
        TakeBack();
        BlockIfStalled(c, childPn, childDn);
        UpdateAttackNode(index, pn, dn, length);
    }
    StoreTable(kMateAttackerToMove, pn, dn, length + 1);
    Settle(*node, pn, dn, length + 1);
}

void CShogiMateSolver::SearchDefend(int index) {
    CountNode();
    ShogiMateNode* node = nodes_ + index;
    const i32 pnThreshold = node->pn, dnThreshold = node->dn;
    if (RepeatsPath()) {
        SetRefuted(*node);
        return;
    }
    if (depth_ >= maxDepth_) {
        Block(*node);
        return;
    }
    if (!OpenNode(index, kMateDefenderToMove, pnThreshold, dnThreshold)) return;
    i32 pn, dn, length;
    UpdateDefendNode(index, pn, dn, length);
    while (dnThreshold > dn && dnThreshold != kMateUnexpandable && pnThreshold > pn) {
        const int c = SelectDefendChild(index, pnThreshold, dnThreshold, pn);
        if (c < 0) break;
        const i32 childPn = nodes_[c].pn, childDn = nodes_[c].dn;
        Play(nodes_[c].move);
        SearchAttack(c);
        TakeBack();
        BlockIfStalled(c, childPn, childDn);
        UpdateDefendNode(index, pn, dn, length);
    }
    StoreTable(kMateDefenderToMove, pn, dn, length + 1);
    Settle(*node, pn, dn, length + 1);
}

// --- position helpers

void CShogiMateSolver::Play(const ShogiInternalMove& move) {
    position_.DoMove(SideAt(depth_), move, undo_[depth_]);
    ++depth_;
}

void CShogiMateSolver::TakeBack() {
    --depth_;
    position_.UndoMove(SideAt(depth_), undo_[depth_]);
}

// Whether the current position, with the same side to move, already stood
// on the path; two plies can never restore one, so the walk starts four
// back.
bool CShogiMateSolver::RepeatsPath() const {
    for (int d = depth_ - 4; d >= 0; d -= 2) {
        const ShogiUndoInfo& u = undo_[d];
        if (u.hash == position_.hash && u.hands[0] == position_.hands[0][0] &&
            u.hands[1] == position_.hands[0][1] && u.hands[2] == position_.hands[1][0] &&
            u.hands[3] == position_.hands[1][1]) {
            return true;
        }
    }
    return false;
}

// Whether the node is to be searched, its children given their children. A
// node whose expansion does not fit the node array is blocked, whatever the
// table knows: the table's numbers may come from a path with more room.
// Otherwise a table entry that already reaches a threshold (the side to
// move's, or the other's) settles the node. The table is asked first since
// the expansion it saves costs a move and a generation for every child, and
// the cache usually knows the expansion's size without them; only when it
// does not is the node expanded to find out, and the children it got are
// given back.
bool CShogiMateSolver::OpenNode(int index, int kind, i32 pnThreshold, i32 dnThreshold) {
    ShogiMateNode& node = nodes_[index];
    i32 pn, dn, length;
    const bool answered = TableReaches(kind, pnThreshold, dnThreshold, pn, dn, length);
    int moves;
    if (answered && KeptExpansionMoves(index, kind, moves)) {
        if (moves > capacity_ - used_) Block(node);
        else SetNumbers(node, pn, dn, length);
        return false;
    }
    const bool expanded =
        kind == kMateAttackerToMove ? ExpandAttackNode(index) : ExpandDefendNode(index);
    if (!expanded) {
        Block(node);
        return false;
    }
    if (!answered) return true;
    Settle(node, pn, dn, length);
    return false;
}

// A table entry whose numbers already reach one of the node's thresholds.
bool CShogiMateSolver::TableReaches(int kind, i32 pnThreshold, i32 dnThreshold, i32& pn, i32& dn,
                                    i32& length) const {
    if (!ProbeTable(kind, pn, dn, length)) return false;
    const bool attack = kind == kMateAttackerToMove;
    const i32 own = attack ? pnThreshold : dnThreshold;
    return own <= (attack ? pn : dn) || own == kMateUnexpandable ||
           (attack ? dnThreshold <= dn : pnThreshold <= pn);
}

bool CShogiMateSolver::ProbeTable(int kind, i32& pn, i32& dn, i32& length) const {
    return table_ && table_->Probe(position_.hash, position_.hands[kSente], kind, attacker_, pn,
                                   dn, length) != 0;
}

void CShogiMateSolver::StoreTable(int kind, i32 pn, i32 dn, i32 length) {
    if (table_) table_->Store(position_.hash, position_.hands[kSente], kind, pn, dn, length);
}

void CShogiMateSolver::FilterRepetitions(const CShogiRepetitionTable& repetitions) {
    ShogiMateNode& root = nodes_[0];
    int kept = root.firstChild;
    for (int c = root.firstChild; c < root.endChild; ++c) {
        ShogiUndoInfo undo;
        position_.DoMove(attacker_, nodes_[c].move, undo);
        const bool repeats =
            repetitions.Lookup(position_, defender_, position_.hash) == kSamePosition;
        position_.UndoMove(attacker_, undo);
        if (!repeats) nodes_[kept++] = nodes_[c];
    }
    root.endChild = kept;
    used_ = kept;
}

// --- results

// The proven check with the shortest mate, the first of equals; -1 if none.
int CShogiMateSolver::BestAttackChild() const {
    const ShogiMateNode& root = nodes_[0];
    int best = -1;
    for (int c = root.firstChild; c < root.endChild; ++c) {
        if (nodes_[c].pn == 0 && (best < 0 || nodes_[c].length < nodes_[best].length)) best = c;
    }
    return best;
}

// For a defender to move: the longest resistance when every reply loses,
// else the first reply that escapes; status tells which, or that neither
// is known.
int CShogiMateSolver::BestDefendChild(int& status) const {
    const ShogiMateNode& root = nodes_[0];
    int longest = -1;
    for (int c = root.firstChild; c < root.endChild; ++c) {
        if (nodes_[c].dn == 0) {
            status = kMateRefuted;
            return c;
        }
        if (nodes_[c].pn != 0) {
            status = kMateUndecided;
            return -1;
        }
        if (longest < 0 || nodes_[c].length > nodes_[longest].length) longest = c;
    }
    status = kMateProven;
    return longest;
}

int CShogiMateSolver::GetBestMove(ShogiInternalMove& out, int attackerFlag) const {
    if (!solved_ || (attackerFlag != 0) != rootAttacker_) return kMateUndecided;
    const ShogiMateNode& root = nodes_[0];
    if (root.firstChild == root.endChild) {
        out = ShogiInternalMove{kFromResign, 0, 0, 0};
        return rootAttacker_ ? kMateRefuted : kMateProven;
    }
    if (!rootAttacker_) {
        int status;
        const int c = BestDefendChild(status);
        if (c >= 0) out = nodes_[c].move;
        return status;
    }
    const int best = BestAttackChild();
    if (best >= 0) {
        out = nodes_[best].move;
        return kMateProven;
    }
    // A search that was cut off may hold thresholds, not numbers, in the
    // child it was working on: nothing but a proof can be read from it.
    if (cutOff_) return kMateUndecided;
    for (int c = root.firstChild; c < root.endChild; ++c) {
        if (nodes_[c].pn > 0 && nodes_[c].pn < kMateInfinity) return kMateUndecided;
    }
    return kMateRefuted;
}

i32 CShogiMateSolver::MateLength() const {
    if (!solved_) return 0;
    const ShogiMateNode& root = nodes_[0];
    if (rootAttacker_) {
        const int best = BestAttackChild();
        return best >= 0 ? nodes_[best].length : 0;
    }
    if (root.firstChild == root.endChild) return 0;
    int status;
    const int c = BestDefendChild(status);
    return status == kMateProven ? nodes_[c].length : 0;
}
