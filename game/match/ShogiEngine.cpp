/*
 * Wraps the engine's board and thinker handles and turns moves and positions between the view and
 * the engine's own orientation on the way in and out. Init has to succeed before the other calls
 * have handles to work on. StartThinking launches a thread that searches and leaves its move and
 * flags under ResultLock; the game thread then polls TakeMove, which plays that move on the board.
 * The thread uses both handles, so it is joined before they are released or another think begins.
 */
#include "match/ShogiEngine.h"

#include <process.h>

#include <algorithm>
#include <memory>

#include "match/BoardCodes.h"
#include "system/GlobalParameter.h"
#include "system/SettingsFile.h"

namespace {

// What the options dialog offers; config.txt is edited by hand too.
using SettingsFile::kMinLevel;
using SettingsFile::kMaxLevel;
using SettingsFile::kMinThinkTime;
using SettingsFile::kMaxThinkTime;
// Choices count from 0, so there is one more of them than the highest number.
constexpr int kHandicapChoices = SettingsFile::kMaxHandicap + 1;

constexpr int kCandidateBuffer = 600;
constexpr int kPatternBuffer = 32;
constexpr uint8_t kLastSquare = Hv_square_count - 1;

}  // namespace

ShogiEngine::ShogiEngine()
    : ThreadHandle(nullptr), Board(nullptr), Think(nullptr), ThinkTime(5), Seat(SeatFor(0, 0)), ResultMove(),
      IsResultReady(0), IsResultFailed(0), IsThinkFailed(0) {
    InitializeCriticalSection(&ResultLock);
}

// The order matters: the thread works on both handles and enters the lock, so it must have ended
// before any of them goes.
ShogiEngine::~ShogiEngine() {
    JoinThread();
    Release();
    DeleteCriticalSection(&ResultLock);
}

ShogiSeat ShogiEngine::SeatFor(int playerTern, int handicapChoice) {
    // A handicap setting the options never offer plays the even game, so it
    // turns the view like one. With a handicap the engine gives it and moves
    // first, whatever who-moves-first says.
    const bool even = HandicapCode(handicapChoice) == Hv_handicap_even;
    // The order is EngineMovesFirst, IsMirrored. A playerTern of 1 gives true, true in the even
    // game but true, false with a handicap; 0 gives false, false in the even game.
    return {playerTern == 1 || !even, playerTern == 1 && even};
}

ShogiHandicap ShogiEngine::HandicapCode(int handicapChoice) {
    // The eleven choices skip the right-lance set-up; anything else is the
    // even game.
    if (handicapChoice < 0 || handicapChoice >= kHandicapChoices) {
        return Hv_handicap_even;
    }
    // Choices 0 and 1 keep their number and the rest move up by one: 2 becomes 3, and 10 becomes
    // 11.
    return handicapChoice < 2 ? handicapChoice : handicapChoice + 1;
}

// Turning twice gives the first move back, so the same function serves both directions. On 81
// squares, 0 becomes 80 and the centre, 40, stays.
ShogiMove ShogiEngine::MirrorMove(const ShogiMove& move) {
    ShogiMove turned = move;
    // Drops and the special codes leave no square: their from byte stays.
    if (!BoardCodes::IsDrop(move)) {
        turned.from = static_cast<uint8_t>(kLastSquare - move.from);
    }
    turned.to = static_cast<uint8_t>(kLastSquare - move.to);
    return turned;
}

// A half turn reverses the square order and swaps the owners, so the pieces, the hands and the
// side to move must all change together. The loop reads from state, not from turned, whose squares
// are being overwritten. An empty square keeps its code, since setting the owner bit would make it
// something else.
ShogiBoardState ShogiEngine::TurnState(const ShogiBoardState& state) {
    using namespace BoardCodes;
    ShogiBoardState turned = state;
    for (int i = 0; i < Hv_square_count; ++i) {
        const uint8_t code = state.squares[kLastSquare - i];
        turned.squares[i] = code == kEmptyCode
                                ? code
                                : static_cast<uint8_t>((code & (kPromotedBit | kTypeMask)) |
                                                       ((code & kSecondPlayerBit) ? 0 : kSecondPlayerBit));
    }
    std::copy(state.hands[1], state.hands[1] + Hv_hand_types, turned.hands[0]);
    std::copy(state.hands[0], state.hands[0] + Hv_hand_types, turned.hands[1]);
    turned.side = state.side == 0 ? 1 : 0;
    return turned;
}

bool ShogiEngine::Init(int level, int handicapChoice, int thinkTime) {
    JoinThread();
    Release();
    ThinkTime = std::clamp(thinkTime, kMinThinkTime, kMaxThinkTime);
    IsResultReady = 0;
    IsThinkFailed = 0;
    Seat = SeatFor(GlobalParameter::GetInstance()->PlayerTern, handicapChoice);
    // The chain stops at the first failure, so the board is set up only when both handles exist.
    // Release then frees whichever were made.
    const bool ok = Hv_board_create(&Board) == Hv_ok &&
                    Hv_think_create(&Think, std::clamp(level, kMinLevel, kMaxLevel)) == Hv_ok &&
                    Hv_board_init(Board, HandicapCode(handicapChoice)) == Hv_ok;
    if (!ok) {
        Release();
    }
    return ok;
}

// Each pointer is cleared after its handle is destroyed, so a second call does nothing. It does
// not wait for the thread; its callers see to that first.
bool ShogiEngine::Release() {
    if (Board != nullptr) {
        Hv_board_destroy(Board);
        Board = nullptr;
    }
    if (Think != nullptr) {
        Hv_think_destroy(Think);
        Think = nullptr;
    }
    return true;
}

Hv_result ShogiEngine::Undo() {
    return Hv_board_undo(Board);
}

Hv_result ShogiEngine::Apply(const ShogiMove& move) {
    const ShogiMove played = IsMirrored() ? MirrorMove(move) : move;
    return Hv_board_update(Board, &played);
}

bool ShogiEngine::IsValid(const ShogiMove& move) const {
    const ShogiMove asked = IsMirrored() ? MirrorMove(move) : move;
    return Hv_board_is_valid_candidate(Board, &asked) == Hv_ok;
}

// Moves are added behind what the vector already holds, and a failed call leaves it as it was.
void ShogiEngine::GetAllCandidates(std::vector<ShogiMove>& moves) const {
    std::unique_ptr<ShogiMove[]> buffer(new ShogiMove[kCandidateBuffer]);
    int32_t count = 0;
    if (Hv_board_get_all_candidates(Board, buffer.get(), kCandidateBuffer, &count) != Hv_ok) {
        return;
    }
    const bool mirrored = IsMirrored();
    for (int32_t i = 0; i < count; ++i) {
        moves.push_back(mirrored ? MirrorMove(buffer[i]) : buffer[i]);
    }
}

void ShogiEngine::GetPatternMoves(std::vector<ShogiMove>& moves) const {
    if (IsThinking()) {
        return;
    }
    ShogiMove buffer[kPatternBuffer];
    int32_t count = 0;
    if (Hv_think_get_next_pattern(Think, Board, buffer, kPatternBuffer, &count) != Hv_ok) {
        return;
    }
    const bool mirrored = IsMirrored();
    for (int32_t i = 0; i < count; ++i) {
        moves.push_back(mirrored ? MirrorMove(buffer[i]) : buffer[i]);
    }
}

ShogiBoardState ShogiEngine::GetState() const {
    ShogiBoardState state = {};
    Hv_board_get_state(Board, &state);
    return IsMirrored() ? TurnState(state) : state;
}

// Joining blocks the caller until an earlier search has ended. The flags are cleared before the
// new thread exists; clearing them later could wipe out a quick reply.
bool ShogiEngine::StartThinking() {
    JoinThread();
    Lock();
    IsResultReady = 0;
    IsResultFailed = 0;
    Unlock();
    IsThinkFailed = 0;
    const uintptr_t handle = _beginthreadex(nullptr, 0, &ShogiEngine::ThinkThread, this, 0, nullptr);
    ThreadHandle = reinterpret_cast<HANDLE>(handle);
    // _beginthreadex reports failure as 0, which the cast turns into a null handle.
    if (ThreadHandle == nullptr) {
        IsThinkFailed = 1;
        return false;
    }
    return true;
}

unsigned __stdcall ShogiEngine::ThinkThread(void* self) {
    ShogiEngine* engine = static_cast<ShogiEngine*>(self);
    ShogiMove move = {};
    int32_t value = 0;
    // Nothing here throws: the engine reports every failure as a status code
    // and never unwinds across its exports, and a failed think is marked for
    // the match to report on the game thread.
    const Hv_result status = Hv_think_get_next(engine->Think, engine->Board, &move, &value, engine->ThinkTime);
    // The lock is taken only once the search is over, so the game thread can poll the flags
    // without waiting for it.
    engine->Lock();
    // A failed think leaves the move unset: it is marked, never played.
    engine->IsResultFailed = status == Hv_ok ? 0 : 1;
    engine->ResultMove = engine->IsMirrored() ? MirrorMove(move) : move;
    // The move and both flags change under one lock, so whoever sees the ready flag also sees the
    // move and failure mark that belong to it.
    engine->IsResultReady = 1;
    engine->Unlock();
    return 0;
}

bool ShogiEngine::TakeMove(ShogiMove& move) {
    Lock();
    if (IsResultReady != 1) {
        Unlock();
        return false;
    }
    // Clearing the flag before the move is tried means that a reply is used up even when the board
    // refuses it.
    IsResultReady = 0;
    bool taken = false;
    if (!IsResultFailed) {
        // ResultMove is in the view orientation, and Apply turns it back for the engine: in a
        // mirrored game a destination of 10 is stored as 70 and played as 10.
        const Hv_result played = Apply(ResultMove);
        // A resignation changes nothing on the board and ends the game.
        taken = played == Hv_ok || (played == Hv_game_over && ResultMove.from == Hv_from_resign);
    }
    Unlock();
    if (!taken) {
        IsThinkFailed = 1;
        return false;
    }
    move = ResultMove;
    return true;
}

bool ShogiEngine::HasThinkFailed() const {
    return IsThinkFailed != 0;
}

bool ShogiEngine::IsThinking() const {
    if (ThreadHandle == nullptr) {
        return false;
    }
    Lock();
    const bool ready = IsResultReady != 0;
    Unlock();
    // A timeout of 0 makes the wait a mere poll, and WAIT_TIMEOUT means that the thread has not
    // ended yet.
    return !ready && WaitForSingleObject(ThreadHandle, 0) == WAIT_TIMEOUT;
}

// The wait has no limit, so it can last as long as the rest of the search. Clearing the handle
// lets a later call return at once.
void ShogiEngine::JoinThread() {
    if (ThreadHandle != nullptr) {
        WaitForSingleObject(ThreadHandle, INFINITE);
        CloseHandle(ThreadHandle);
        ThreadHandle = nullptr;
    }
}

// Const methods can take the lock because ResultLock is mutable.
void ShogiEngine::Lock() const {
    EnterCriticalSection(&ResultLock);
}

void ShogiEngine::Unlock() const {
    LeaveCriticalSection(&ResultLock);
}
