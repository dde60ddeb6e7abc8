// The search engine: a transposition table and its workers. A worker owns
// everything one search needs (a private position, the evaluation tables
// of the root, a copy of the game's repetition table, the mate solver and
// stacks allocated once for the deepest search it can run) and runs the
// root search, the alpha-beta search below it and the quiescence search.
//
// Depth is counted in 1/256 ply. Values inside the tree are relative: a
// move's value is its evaluation gain minus the reply's value, so a node's
// value is what its side gains from its position's own evaluation on; the
// root's full evaluation is added once at the end.
#pragma once

#include <csetjmp>

#include "captures.h"
#include "eval.h"
#include "hashtable.h"
#include "mate/mate_hash.h"
#include "mate/mate_solver.h"
#include "move_order.h"
#include "repetition.h"

// Iterative deepening and internal iterations go two plies at a time.
constexpr i32 kIterationStep = 2 * kOnePly;
constexpr i32 kNoValue = -268435455;  // no value yet
constexpr i32 kNoLimit = 268435455;   // a window or threshold without limit
constexpr i32 kQuiescenceBound = 512;

// Limits as a search starts without any.
constexpr double kUnlimitedSeconds = 65535.0;
constexpr i32 kUnlimitedNodes = 0x6FFFFFFF;
constexpr i32 kLimitTestInterval = 5000;

// Flags in the spare byte of a root move.
enum : u8 {
    kRootMateChecked = 1,    // the mate solver looked at the reply
    kRootOpponentMates = 2,  // ... and found that the opponent mates
    kMoveBonus = 4,          // the move's gain counts 5 more
};

// --- what a thinker of a level runs with

// Levels outside this range are refused: below it the stacks could not hold
// the root's moves, above it the stack sizes and the mate values (which
// grow with the depth) would leave their integer ranges long before any
// search could use the depth.
constexpr int kMinLevel = -7;
constexpr int kMaxLevel = 100;
constexpr int kMinSearchDepth = kMinLevel + 8;  // plies the stacks are sized for
constexpr int kMaxSearchDepth = kMaxLevel + 8;

struct ShogiSearchSettings {
    bool timed;       // false: the untimed quick search of level 1 and below
    i32 depth;        // search depth, level x 256
    int maxDepth;     // plies the worker's stacks are sized for
    int ttBits, ttProbe;
    int mateBits, mateProbe, mateDepth;
    i32 mateBudget;   // 0: no mate solver in the root search
    bool extended;    // extended evaluation, castle recognition and the book
};

// The settings of a level; false for a level outside kMinLevel..kMaxLevel.
bool SearchSettingsForLevel(int level, ShogiSearchSettings& settings);

class CShogiSearch;

// The order of a node's moves for its next pass: the moves that raised the
// best value, the latest first, then the others in the order searched; the
// moves the pass did not reach stay at the end. The buffer is the second
// half of the node's 2n entries of the move stack.
class ShogiPassOrder {
public:
    ShogiPassOrder(ShogiScoredMove* list, ShogiScoredMove* buffer, int n)
        : list_(list), buffer_(buffer), n_(n) {}
    void Improved(const ShogiScoredMove& move) {
        buffer_[n_ - 1 - improved_++] = move;
        ++searched_;
    }
    void Other(const ShogiScoredMove& move) {
        buffer_[searched_ - improved_] = move;
        ++searched_;
    }
    // Writes the new order into the list; the improving moves come first.
    void Apply();
    int ImprovedCount() const { return improved_; }

private:
    ShogiScoredMove* list_;
    ShogiScoredMove* buffer_;
    int n_;
    int improved_ = 0;
    int searched_ = 0;
};

// --- the worker

class CShogiSearchWorker {
public:
    CShogiSearchWorker();
    ~CShogiSearchWorker();
    CShogiSearchWorker(const CShogiSearchWorker&) = delete;
    CShogiSearchWorker& operator=(const CShogiSearchWorker&) = delete;

    // Allocates the stacks for maxDepth plies and, with mateBits > 0, the
    // mate solver and its table. False, with nothing allocated, when
    // maxDepth is outside kMinSearchDepth..kMaxSearchDepth or memory runs
    // out. callback may be null.
    bool Init(const CShogiEvalParams* params, CShogiHashTable* table,
              CShogiTurnCallback* callback, int maxDepth, int mateBits, int mateProbe,
              int mateDepth, i32 mateBudget);
    void FreeArrays();

    // Prepares a search of position: limits, counters, stacks and, unless
    // keep, the progress pair and the evaluation tables. seconds <= 0 and
    // nodeLimit < 1 mean no limit.
    void BeginSearch(const CShogiPosition& position, i32 depth, i32 qbound, double seconds,
                     i32 nodeLimit, bool keep);
    void PrepareEvaluation();

    // The timed root search (iterative deepening) and the quick one (one ply
    // and quiescence). Both return a relative value and write the chosen
    // move into bestMove: a legal move, or resignation (origin 253) when
    // there is none.
    i32 RootSearch(int side, ShogiScoredMove& bestMove, bool keep);
    i32 RootSearchQuick(int side, ShogiScoredMove& bestMove);

    // The tree below the root. ply is the distance from the root, the line
    // of a node is at its frame of the principal-variation stack (Line).
    i32 AlphaBeta(int side, i32 d0, i32 depth, i32 alpha, i32 beta,
                  const ShogiInternalMove* hint, int& pvLength, i32 recaptureThreshold);
    i32 Quiescence(int side, i32 q, i32 alpha, i32 beta, int& pvLength);
    i32 SearchRecaptures(int side, Square square, int& pvLength);

    bool ShouldStop(double limitSeconds);
    double ElapsedSeconds() const;
    void ReportPV(int side, i32 value);

    // --- settings
    void SetCastleRecognition(bool enabled) { castleRecognition_ = enabled; }
    bool CopyRepetitionTable(const CShogiRepetitionTable& table) {
        return repetition_.CopyFrom(table);
    }
    void SeedRandom(u32 seed) { random_.Seed(seed); }
    void SetOrderingTable(const ShogiOrderingTable* table) {
        ordering_ = table ? table : &DefaultOrderingTable();
    }
    // Replaces the soft limits that BeginSearch derived from the time.
    void SetSoftLimits(double soft1, double soft2) {
        softLimit1_ = soft1;
        softLimit2_ = soft2;
    }

    // --- state, for the engine and for tests
    const CShogiPosition& Position() const { return position_; }
    const CShogiRepetitionTable& Repetitions() const { return repetition_; }
    // Full evaluation of the root position (never of the copy a stopped
    // search leaves half made), from side's point of view.
    i32 EvaluateRoot(int side) const;
    const ShogiKingRelativeTables& KingRelativeTables() const { return kr_; }
    const i32* Threat() const { return threat_; }
    const i32* CastleClass() const { return castleClass_; }
    double HardLimit() const { return hardLimit_; }
    double SoftLimit1() const { return softLimit1_; }
    double SoftLimit2() const { return softLimit2_; }
    i32 NodeLimit() const { return nodeLimit_; }
    i32 MateBudget() const { return mateBudget_; }
    const CShogiMateSolver& MateSolver() const { return mateSolver_; }
    int MaxDepth() const { return maxDepth_; }
    // Horizon nodes (what the node limit counts) and every node visited.
    i32 NodeCount() const { return nodeCount_; }
    u64 TotalNodes() const { return totalNodes_; }
    double Elapsed() const { return elapsed_; }
    int CompletedIterations() const { return iterations_; }
    // The longest path of the last search, in plies from the root.
    int MaxPlyReached() const { return maxPly_; }
    int PlyCapacity() const { return stride_; }
    bool WasStopped() const { return stopped_; }
    int RootLineLength() const { return rootPvLength_; }
    const ShogiScoredMove* Line(int ply) const { return pv_ + ply * stride_; }

private:
    // Root search state that must survive the jump back to the root: it
    // lives here, never in the frames the jump leaves.
    struct RootState {
        int side;
        ShogiScoredMove* bestMove;
        ShogiScoredMove* list;
        int count;
        i32 best;      // of the iteration running, or kNoValue
        i32 previous;  // of the last finished iteration, or kNoValue
        bool inCheck;  // verify evasions with the mate solver
    };

    void StartRoot(int side, ShogiScoredMove& bestMove);
    int PrepareRootMoves();
    bool SettleWithoutSearch(int n);
    void RunTimedRoot();
    void RunQuickRoot();
    bool SolveRootMate();
    void RunIterations();
    i32 SearchRootMove(int i, i32 origin, i32 alpha, const ShogiInternalMove* hint,
                       int& childLength);
    void VerifyEvasion(ShogiScoredMove& move, i32& value);
    void SetRootLine(const ShogiScoredMove& move, int childLength);
    i32 FinishRoot();
    void RecoverFromStop();

    // Limit test at the head of every node loop: every interval nodes it
    // asks ShouldStop(hard) and, when told to, jumps back to the root.
    void TestLimits();
    [[noreturn]] void Abort();

    // Value of the position just reached by mover's move when the game has
    // seen it before, else kNoValue.
    i32 RepetitionValue(int mover) const;
    // The move that led to the node; null at the root and after a null move.
    const ShogiInternalMove* PreviousMove() const;
    bool PreviousWasNull() const;
    bool HasRoomForMoves() const;
    void PushMove(const ShogiScoredMove& move) {
        path_[ply_++] = move;
        if (ply_ > maxPly_) maxPly_ = ply_;
    }
    void PushNull();
    void Pop() { --ply_; }
    // The line of this ply becomes move + the line of the next ply; returns
    // its length.
    int JoinLine(const ShogiScoredMove& move, int childLength);
    int NullLine(int childLength);
    // The best reply of a child's line, remembered as the hint of the
    // later siblings: not a null move, not a recapture on move's square.
    void RememberReply(const ShogiScoredMove& move, int childLength, ShogiInternalMove& reply,
                       bool& haveReply) const;
    ShogiCapturePricing Pricing() const;
    i32 Gain(int side, const ShogiScoredMove& move, ShogiUndoInfo& undo);
    i32 KingValue() const { return params_->pieceValue[kKing]; }
    i32 RookValue() const { return params_->pieceValue[kRook]; }
    i32 PawnValue() const { return params_->pieceValue[kPawn]; }

    CShogiRandom random_;
    CShogiPosition position_;
    CShogiPosition rootPosition_;  // to restore position_ after a stop
    i32 depth_ = 0;
    i32 qbound_ = kQuiescenceBound;
    const CShogiEvalParams* params_ = nullptr;
    ShogiKingRelativeTables kr_;
    CShogiRepetitionTable repetition_;
    CShogiHashTable* table_ = nullptr;
    CShogiTurnCallback* callback_ = nullptr;
    const ShogiOrderingTable* ordering_;
    double hardLimit_ = kUnlimitedSeconds;
    double softLimit1_ = kUnlimitedSeconds;
    double softLimit2_ = kUnlimitedSeconds;
    i32 nodeLimit_ = kUnlimitedNodes;
    i32 mateBudget_ = 0;
    bool castleRecognition_ = true;
    i32 castleClass_[2] = {0, 0};
    CShogiMateHashTable mateTable_;
    CShogiMateSolver mateSolver_;
    bool mateReady_ = false;

    // Stacks, sized by Init for maxDepth_ plies.
    int maxDepth_ = 0;
    int stride_ = 0;        // plies of path and one line: maxDepth + 30
    int abPlyLimit_ = 0;    // from here on alpha-beta nodes are horizon nodes
    ShogiScoredMove* path_ = nullptr;
    int ply_ = 0;
    ShogiScoredMove* moves_ = nullptr;
    int moveCapacity_ = 0;
    int moveTop_ = 0;
    ShogiScoredMove* pv_ = nullptr;
    int rootPvLength_ = 0;
    ShogiInternalMove* report_ = nullptr;
    int reportCapacity_ = 0;

    i32 threat_[2] = {0, 0};
    i32 nodeCount_ = 0;
    i32 nextTest_ = kLimitTestInterval;
    i32 testInterval_ = kLimitTestInterval;
    long long startMs_ = 0;
    double elapsed_ = 0.0;
    u64 totalNodes_ = 0;
    int iterations_ = 0;
    int maxPly_ = 0;
    bool stopped_ = false;

    RootState root_{};
    bool armed_ = false;  // a root search has set jump_
    std::jmp_buf jump_;
};

// --- the engine

class CShogiSearch {
public:
    CShogiSearch() = default;
    ~CShogiSearch();
    CShogiSearch(const CShogiSearch&) = delete;
    CShogiSearch& operator=(const CShogiSearch&) = delete;

    // Allocates the transposition table (2^ttBits entries) and workerCount
    // workers (CShogiSearchWorker::Init); false, with no workers, on any
    // failure. A thinker passes itself, 1, level + 8, its parameter block
    // and the table and mate-solver sizes of its level.
    bool Init(CShogiTurnCallback* callback, int workerCount, int maxDepth,
              const CShogiEvalParams* params, int ttBits, int ttProbe, int mateBits,
              int mateProbe, int mateDepth, i32 mateBudget);
    // Init with the settings of a level (SearchSettingsForLevel).
    bool InitForLevel(CShogiTurnCallback* callback, int level, const CShogiEvalParams* params);

    void SetFormationEnabled(bool enabled);
    bool CopyRepetitionTable(const CShogiRepetitionTable& table);

    // Timed search to depth (1/256 ply): the table is cleared unless keep.
    // Returns the value from side's point of view, the root's evaluation
    // included.
    i32 SearchTimed(const CShogiPosition& position, int side, i32 depth, i32 qbound,
                    double seconds, i32 nodeLimit, ShogiScoredMove& bestMove, bool keep);
    // The untimed quick search of level 1.
    i32 SearchQuick(const CShogiPosition& position, int side, ShogiScoredMove& bestMove);

    void SeedRandom(u32 seed);
    void SetOrderingTable(const ShogiOrderingTable* table);

    int WorkerCount() const { return workerCount_; }
    CShogiSearchWorker& Worker(int i) { return workers_[i]; }
    CShogiHashTable& Table() { return table_; }

private:
    void Destroy();

    CShogiHashTable table_;
    CShogiSearchWorker* workers_ = nullptr;
    int workerCount_ = 0;
};
