// The search engine and the parts of its worker that every search shares:
// set-up, limits and the stop, the stacks, and the reporting of the line.
#include "search.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <type_traits>

#include "castle.h"
#include "progress.h"

namespace {

constexpr int kPlyReserve = 30;        // plies beyond the maximum depth
// Room for two lists of one ply's moves: as at the root, the second is the buffer in which
// ShogiPassOrder gathers the next order.
constexpr int kMovesPerPly = 2 * kMaxMoves;
constexpr int kMoveReserve = 800;
// Plies kept below the last alpha-beta node for its quiescence search: the
// null-move probe, a capture and a few recaptures.
constexpr int kQuiescencePlies = 8;
constexpr int kMaxWorkers = 64;
constexpr double kSoftLimitFloor = 1.9;

// The steady clock does not jump when the system time is set. Its starting point is arbitrary, so
// only differences between two readings mean anything.
long long NowMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Raw memory without constructors, null on failure, to be released with free. The count is 64 bits
// wide, so stride times stride is not formed in int.
template <typename T>
T* Allocate(long long count) {
    return static_cast<T*>(std::malloc(static_cast<size_t>(count) * sizeof(T)));
}

}  // namespace

// --- settings

bool SearchSettingsForLevel(int level, ShogiSearchSettings& s) {
    // A level out of range leaves s untouched. Level 3 gives a depth of three plies and a maximum
    // depth of 11; level 1 is untimed with depth 0.
    if (level < kMinLevel || level > kMaxLevel) return false;
    const ShogiHashTableSize size = HashTableSizeForLevel(level);
    s.timed = level > 1;
    s.depth = s.timed ? level * kOnePly : 0;
    s.maxDepth = level + 8;
    s.ttBits = size.bits;
    s.ttProbe = size.probe;
    s.mateBits = 10;
    s.mateProbe = 5;
    s.mateDepth = CShogiMateSolver::kDefaultDepth;
    // Below level 6 the budget of 0 makes SolveRootMate decline at once, although the mate table
    // is still allocated.
    s.mateBudget = level >= 6 ? 1000 : 0;
    s.extended = level >= 5;
    return true;
}

// --- pass order

void ShogiPassOrder::Apply() {
    // Improved moves lie at the end of the buffer, the others at its start. With n_ 5, searched_ 4
    // and improved_ 2, entries 3 and 4 go to the front, then 0 and 1. The fifth place of the list
    // is not written and keeps the move the pass did not reach.
    ShogiScoredMove* out = list_;
    for (int i = n_ - improved_; i < n_; ++i) *out++ = buffer_[i];
    std::memcpy(out, buffer_, (searched_ - improved_) * sizeof *buffer_);
}

// --- worker set-up

CShogiSearchWorker::CShogiSearchWorker() : ordering_(&DefaultOrderingTable()) {
    std::memset(&position_, 0, sizeof position_);
    std::memset(&rootPosition_, 0, sizeof rootPosition_);
    std::memset(&kr_, 0, sizeof kr_);
    random_.Seed(0);
}

CShogiSearchWorker::~CShogiSearchWorker() { FreeArrays(); }

bool CShogiSearchWorker::Init(const CShogiEvalParams* params, CShogiHashTable* table,
                              CShogiTurnCallback* callback, int maxDepth, int mateBits,
                              int mateProbe, int mateDepth, i32 mateBudget) {
    // The old arrays go before the arguments are checked, so a failed call leaves the worker empty
    // instead of with its former set-up.
    FreeArrays();
    if (!params || !table || maxDepth < kMinSearchDepth || maxDepth > kMaxSearchDepth) {
        return false;
    }
    // This replaces any earlier seed, so a repeatable shuffle of the root moves needs its seed set
    // after Init.
    random_.Seed(static_cast<u32>(std::time(nullptr)));
    params_ = params;
    table_ = table;
    callback_ = callback;
    hardLimit_ = softLimit1_ = softLimit2_ = kUnlimitedSeconds;
    nodeLimit_ = kUnlimitedNodes;
    mateBudget_ = mateBudget > 0 ? mateBudget : 0;
    repetition_.Clear();

    const int stride = maxDepth + kPlyReserve;
    const long long moveCapacity = static_cast<long long>(maxDepth) * kMovesPerPly + kMoveReserve;
    path_ = Allocate<ShogiScoredMove>(stride);
    moves_ = Allocate<ShogiScoredMove>(moveCapacity);
    // A square of one row per ply, since JoinLine builds the line of a ply from the row of the
    // next one.
    pv_ = Allocate<ShogiScoredMove>(static_cast<long long>(stride) * stride);
    report_ = Allocate<ShogiInternalMove>(stride);
    bool ok = path_ && moves_ && pv_ && report_;
    // Without mate bits mateReady_ stays false, as FreeArrays left it, and SolveRootMate is
    // skipped.
    if (ok && mateBits > 0) {
        ok = mateTable_.Alloc(mateBits, mateProbe) &&
             mateSolver_.Alloc(&mateTable_, callback, mateDepth, mateBudget_);
        mateReady_ = ok;
    }
    if (!ok) {
        FreeArrays();
        return false;
    }
    maxDepth_ = maxDepth;
    stride_ = stride;
    // A maximum depth of 10 gives a stride of 40 and a limit of 32 here.
    abPlyLimit_ = stride - kQuiescencePlies;
    moveCapacity_ = static_cast<int>(moveCapacity);
    reportCapacity_ = stride;
    return true;
}

// Also clears up after an Init that got only some of its arrays, as free accepts null. The
// pointers are nulled because Init and the destructor both come through here again.
void CShogiSearchWorker::FreeArrays() {
    std::free(path_);
    std::free(moves_);
    std::free(pv_);
    std::free(report_);
    path_ = moves_ = pv_ = nullptr;
    report_ = nullptr;
    maxDepth_ = stride_ = abPlyLimit_ = moveCapacity_ = reportCapacity_ = 0;
    ply_ = moveTop_ = rootPvLength_ = 0;
    mateSolver_.Free();
    mateTable_.Free();
    mateReady_ = false;
    repetition_.Clear();
}

// Has to run before each root search. The search plays its moves on position_, while rootPosition_
// stays unchanged for RecoverFromStop and EvaluateRoot.
void CShogiSearchWorker::BeginSearch(const CShogiPosition& position, i32 depth, i32 qbound,
                                     double seconds, i32 nodeLimit, bool keep) {
    nodeCount_ = 0;
    totalNodes_ = 0;
    elapsed_ = 0.0;
    iterations_ = 0;
    maxPly_ = 0;
    stopped_ = false;
    startMs_ = NowMilliseconds();
    position_ = position;
    rootPosition_ = position;
    // Depths beyond what any level searches would only let the mate values,
    // which grow with the remaining depth, leave their range.
    const i32 maxDepth = kMaxSearchDepth * kOnePly;
    depth_ = depth < 0 ? 0 : depth > maxDepth ? maxDepth : depth;
    qbound_ = qbound < 0 ? 0 : qbound > 4 * kOnePly ? 4 * kOnePly : qbound;

    const double t = seconds;
    // The hard limit aborts inside the tree, the first soft limit sets the iteration step to one
    // ply, and the second ends the search between iterations. Ten seconds give 10, 0.8 and 4; one
    // second gives 1, 1.9 and no second soft limit. Zero or less means no hard limit.
    hardLimit_ = t > 0 ? t : kUnlimitedSeconds;
    softLimit1_ = t > kSoftLimitFloor ? 0.08 * t : kSoftLimitFloor;
    softLimit2_ = t > kSoftLimitFloor ? 0.4 * t : kUnlimitedSeconds;
    // Anything below 1 means no node limit; SearchQuick relies on this by passing 0.
    nodeLimit_ = nodeLimit < 1 ? kUnlimitedNodes : nodeLimit;
    // The first test comes one interval on, or at the node limit if that is
    // nearer, so that a small node limit is kept as given.
    nextTest_ = testInterval_ < nodeLimit_ ? testInterval_ : nodeLimit_;

    ply_ = 0;
    moveTop_ = 0;
    rootPvLength_ = 0;
    // With keep, the threat values, castle classes and king tables of an earlier call stay in use,
    // so such a call must have come first. Progress is computed before the tables because they are
    // built from threat_.
    if (!keep) {
        ComputeProgress(position_, threat_[0], threat_[1]);
        PrepareEvaluation();
    }
}

// With castle recognition off both sides get class 0, whatever stands on the board.
void CShogiSearchWorker::PrepareEvaluation() {
    u32 codes[2] = {0, 0};
    if (castleRecognition_) RecognizeCastle(codes, position_);
    castleClass_[0] = castleRecognition_ ? SelectCastleClass(codes[0]) : 0;
    castleClass_[1] = castleRecognition_ ? SelectCastleClass(codes[1]) : 0;
    BuildKingRelativeTables(kr_, position_, *params_, threat_, castleClass_);
}

// The root searches return values relative to the root, and their callers add this one: a root
// worth 120 and a result of -30 make 90.
i32 CShogiSearchWorker::EvaluateRoot(int side) const {
    return ::Evaluate(rootPosition_, *params_, kr_, side, threat_);
}

// --- limits and the stop

double CShogiSearchWorker::ElapsedSeconds() const {
    return (NowMilliseconds() - startMs_) / 1000.0;
}

// The node limit and the callback's abort count for every caller; only the time limit differs,
// hard inside the tree and soft between iterations.
bool CShogiSearchWorker::ShouldStop(double limitSeconds) {
    if (nodeCount_ >= nodeLimit_) return true;
    if (ElapsedSeconds() >= limitSeconds) return true;
    return callback_ && callback_->IsAborted();
}

void CShogiSearchWorker::TestLimits() {
    // Outside a root search there is no root to return to: a tree searched
    // on its own runs to its end.
    if (!armed_ || nodeCount_ < nextTest_) return;
    // The node limit gets a test of its own. With an interval of 1000 and a limit of 2500 the
    // tests fall at 1000, 2000 and 2500.
    i32 next = nextTest_ + testInterval_;
    if (nextTest_ < nodeLimit_ && next > nodeLimit_) next = nodeLimit_;
    nextTest_ = next;
    if (ShouldStop(hardLimit_)) Abort();
}

// The locals of the frames the stop jumps over; none may need destroying.
static_assert(std::is_trivially_destructible<ShogiPassOrder>::value, "jumped over");
static_assert(std::is_trivially_destructible<ShogiCapturePricing>::value, "jumped over");
static_assert(std::is_trivially_destructible<ShogiUndoInfo>::value, "jumped over");
static_assert(std::is_trivially_destructible<ShogiScoredMove>::value, "jumped over");

// Does not return. It may run only while armed_ is set, because a jump to a setjmp whose function
// has already returned is undefined.
void CShogiSearchWorker::Abort() {
    stopped_ = true;
    // Back to the root search's setjmp. Every frame this leaves belongs to
    // AlphaBeta, Quiescence, SearchRecaptures or the root iteration: they
    // hold only trivially destructible locals, and whatever must outlive
    // the stop (best move, values, the root line, counters) is in members.
    std::longjmp(jump_, 1);
}

void CShogiSearchWorker::RecoverFromStop() {
    // The jump left the position with the moves of the unfinished path on
    // it; the root position replaces it, so that nothing reads a half-made
    // copy.
    position_ = rootPosition_;
    // rootPvLength_ is deliberately not reset: FinishRoot still reports the line found before the
    // stop.
    ply_ = 0;
    moveTop_ = 0;
}

// report_ is filled anew for each report, so a callback that needs the moves later has to copy
// them. Without a root line the count is 0.
void CShogiSearchWorker::ReportPV(int side, i32 value) {
    if (!callback_) return;
    const int count = rootPvLength_ < reportCapacity_ ? rootPvLength_ : reportCapacity_;
    for (int i = 0; i < count; ++i) report_[i] = pv_[i].move;
    callback_->OnPrincipalVariation(side, report_, count, value);
}

// --- helpers of the searches

i32 CShogiSearchWorker::RepetitionValue(int mover) const {
    // Called after the mover's move is on the board, so the other side is to move in the lookup,
    // while the result is from the mover's view. kNoValue means no repetition, and the move must
    // be searched.
    const int other = mover ^ 1;
    switch (repetition_.Lookup(position_, other, position_.hash)) {
        case kSamePosition:
            // A perpetual check loses; any other repetition is scored as a
            // small loss, so that it is chosen only when nothing is better.
            return position_.IsInCheck(other) ? 2 - KingValue() : -PawnValue();
        // The verdict speaks of the side now to move. If the opponent holds at least as much as
        // before, the mover has gained nothing and scores next to a lost king; if at most as much,
        // next to a won one.
        case kSameBoardWorse:
            return 1 - KingValue();
        case kSameBoardBetter:
            return KingValue() - 1;
        default:
            return kNoValue;
    }
}

bool CShogiSearchWorker::PreviousWasNull() const {
    return ply_ > 0 && path_[ply_ - 1].move.from == kFromNull;
}

// Null at the root and after a null move. The pointer leads into path_, so it holds only until
// that ply is pushed again.
const ShogiInternalMove* CShogiSearchWorker::PreviousMove() const {
    if (ply_ == 0 || PreviousWasNull()) return nullptr;
    return &path_[ply_ - 1].move;
}

// Asks for the worst case before generation, as the generator is given no capacity to stop at.
bool CShogiSearchWorker::HasRoomForMoves() const {
    return moveTop_ + kMovesPerPly <= moveCapacity_;
}

// The null move takes a place on the path like any other, and its origin code is what
// PreviousWasNull recognises.
void CShogiSearchWorker::PushNull() {
    ShogiScoredMove null{};
    null.move.from = kFromNull;
    null.depth = 2 * kOnePly;
    PushMove(null);
}

// Called with ply_ back at the node that made the move; the child's line stands in the next row.
// At ply 2 with stride 40 the line starts at 80, the child's at 120, and at most 37 child moves
// fit. The cut keeps the copy inside its row, so the two ranges cannot overlap.
int CShogiSearchWorker::JoinLine(const ShogiScoredMove& move, int childLength) {
    ShogiScoredMove* line = pv_ + ply_ * stride_;
    const int room = stride_ - ply_ - 1;
    if (childLength > room) childLength = room;
    line[0] = move;
    if (childLength > 0) {
        std::memcpy(line + 1, line + stride_, childLength * sizeof *line);
    }
    return childLength + 1;
}

int CShogiSearchWorker::NullLine(int childLength) {
    ShogiScoredMove null{};
    null.move.from = kFromNull;
    null.depth = 2 * kOnePly;
    return JoinLine(null, childLength);
}

// Reads the child's row, so it must run before another child overwrites it. A reply on the move's
// own destination is passed over, since a recapture there hardly answers other moves; the earlier
// reply then stays.
void CShogiSearchWorker::RememberReply(const ShogiScoredMove& move, int childLength,
                                       ShogiInternalMove& reply, bool& haveReply) const {
    if (childLength <= 0) return;
    const ShogiInternalMove& first = pv_[(ply_ + 1) * stride_].move;
    if (first.to == move.move.to) return;
    reply = first;
    haveReply = true;
}

ShogiCapturePricing CShogiSearchWorker::Pricing() const {
    return ShogiCapturePricing{*params_, kr_, threat_};
}

// Plays the move on position_ as well as pricing it, so each call must be paired with UndoMove on
// the same side and undo record.
i32 CShogiSearchWorker::Gain(int side, const ShogiScoredMove& move, ShogiUndoInfo& undo) {
    const i32 g = EvaluateMoveDelta(position_, *params_, kr_, side, threat_, move.move, undo);
    return (move.move.extra & kMoveBonus) ? g + 5 : g;
}

// --- the engine

CShogiSearch::~CShogiSearch() { Destroy(); }

// The zero count makes later searches resign and the setters do nothing. The hash table is kept.
void CShogiSearch::Destroy() {
    delete[] workers_;
    workers_ = nullptr;
    workerCount_ = 0;
}

bool CShogiSearch::Init(CShogiTurnCallback* callback, int workerCount, int maxDepth,
                        const CShogiEvalParams* params, int ttBits, int ttProbe, int mateBits,
                        int mateProbe, int mateDepth, i32 mateBudget) {
    // The former workers go first, so after any failure below the engine has none.
    Destroy();
    if (workerCount < 1 || workerCount > kMaxWorkers || !params) return false;
    if (maxDepth < kMinSearchDepth || maxDepth > kMaxSearchDepth) return false;
    if (!table_.Alloc(ttBits, ttProbe)) return false;
    workers_ = new (std::nothrow) CShogiSearchWorker[workerCount];
    if (!workers_) return false;
    workerCount_ = workerCount;
    for (int i = 0; i < workerCount; ++i) {
        if (!workers_[i].Init(params, &table_, callback, maxDepth, mateBits, mateProbe,
                              mateDepth, mateBudget)) {
            Destroy();
            return false;
        }
    }
    return true;
}

bool CShogiSearch::InitForLevel(CShogiTurnCallback* callback, int level,
                                const CShogiEvalParams* params) {
    ShogiSearchSettings s;
    if (!SearchSettingsForLevel(level, s)) return false;
    if (!Init(callback, 1, s.maxDepth, params, s.ttBits, s.ttProbe, s.mateBits, s.mateProbe,
              s.mateDepth, s.mateBudget)) {
        return false;
    }
    // Has to follow Init, because the setting is handed to existing workers only.
    SetFormationEnabled(s.extended);
    return true;
}

void CShogiSearch::SetFormationEnabled(bool enabled) {
    for (int i = 0; i < workerCount_; ++i) workers_[i].SetCastleRecognition(enabled);
}

bool CShogiSearch::CopyRepetitionTable(const CShogiRepetitionTable& table) {
    bool ok = true;
    // The copy stands before ok so that short-circuiting cannot skip the remaining workers after
    // one has failed.
    for (int i = 0; i < workerCount_; ++i) ok = workers_[i].CopyRepetitionTable(table) && ok;
    return ok;
}

i32 CShogiSearch::SearchTimed(const CShogiPosition& position, int side, i32 depth, i32 qbound,
                              double seconds, i32 nodeLimit, ShogiScoredMove& bestMove,
                              bool keep) {
    if (workerCount_ == 0) {
        bestMove = ShogiScoredMove{{kFromResign, 0, 0, 0}, 0, 0};
        return 0;
    }
    // Keep spares both the hash table here and the evaluation set-up in BeginSearch.
    if (!keep) table_.Clear();
    CShogiSearchWorker& worker = workers_[0];
    worker.BeginSearch(position, depth, qbound, seconds, nodeLimit, keep);
    const i32 value = worker.RootSearch(side & 1, bestMove, keep);
    return value + worker.EvaluateRoot(side & 1);
}

i32 CShogiSearch::SearchQuick(const CShogiPosition& position, int side,
                              ShogiScoredMove& bestMove) {
    if (workerCount_ == 0) {
        bestMove = ShogiScoredMove{{kFromResign, 0, 0, 0}, 0, 0};
        return 0;
    }
    table_.Clear();
    CShogiSearchWorker& worker = workers_[0];
    // Zero seconds and zero nodes mean no limits, so only the callback can stop this search.
    worker.BeginSearch(position, 0, kQuiescenceBound, 0.0, 0, false);
    const i32 value = worker.RootSearchQuick(side & 1, bestMove);
    return value + worker.EvaluateRoot(side & 1);
}

// Workers exist only after a successful Init; a seed given earlier is lost.
void CShogiSearch::SeedRandom(u32 seed) {
    for (int i = 0; i < workerCount_; ++i) workers_[i].SeedRandom(seed);
}

// Init creates new workers that start with the default table, so another one has to be set again
// after each Init.
void CShogiSearch::SetOrderingTable(const ShogiOrderingTable* table) {
    for (int i = 0; i < workerCount_; ++i) workers_[i].SetOrderingTable(table);
}
