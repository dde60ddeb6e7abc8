#pragma once
// The game's one binding to the engine library: a game handle and a thinker
// handle, the player's moves checked and played, the candidate and book moves,
// the position, and the engine's reply searched on a thread of its own.
//
// Everything that enters or leaves the binding is in the view orientation:
// when the player moves second in an even game, every square and the whole
// position are turned by 180 degrees, so the match always sees the player's
// pieces at the bottom as the first player's.
#include <vector>

#include <windows.h>

#include "halvexa.h"

// Where the player sits in a game: decided once when the game is set up, so
// that the match, its drawing and the think thread agree on it throughout.
struct ShogiSeat {
    // The engine plays first: the player moves second in an even game, or
    // the engine gives a handicap.
    bool EngineMovesFirst;
    // The view orientation is turned: the player moves second in an even
    // game.
    bool IsMirrored;
};

class ShogiEngine {
public:
    ShogiEngine();
    // Waits for a running think thread before the handles go.
    ~ShogiEngine();

    // Creates the handles and sets up the game, and takes the player's seat
    // from the settings' who-moves-first. The settings are held to what the
    // options dialog offers first. False when any engine call failed; the
    // handles made so far are released again.
    bool Init(int level, int handicapChoice, int thinkTime);
    bool Release();

    // One ply back; Hv_not_found at the start.
    Hv_result Undo();
    // Plays a move given in the view orientation.
    Hv_result Apply(const ShogiMove& move);
    // True only when the engine calls the move legal.
    bool IsValid(const ShogiMove& move) const;
    // Appends the legal moves of the side to move.
    void GetAllCandidates(std::vector<ShogiMove>& moves) const;
    // Appends the book moves of the position; nothing while the engine thinks,
    // since the position is about to change under it.
    void GetPatternMoves(std::vector<ShogiMove>& moves) const;
    ShogiBoardState GetState() const;

    // Starts the engine's reply on a new thread (after joining the previous
    // one). False when the thread could not be started.
    bool StartThinking();
    // The engine's reply, played on the board, at most once per think. False
    // while the engine still thinks, once the reply has been taken, or when
    // the think failed (see HasThinkFailed).
    bool TakeMove(ShogiMove& move);
    // True once a think ended without a move the board could take; the reply
    // is then never played.
    bool HasThinkFailed() const;
    // True while a think thread works.
    bool IsThinking() const;

    // The seat of the game set up last (the player first, unturned, before).
    bool IsMirrored() const { return Seat.IsMirrored; }
    bool EngineMovesFirst() const { return Seat.EngineMovesFirst; }
    // The seat for the settings' who-moves-first (1: the player second) and
    // handicap choice.
    static ShogiSeat SeatFor(int playerTern, int handicapChoice);
    // The engine's set-up code for a handicap choice of the options dialog.
    static ShogiHandicap HandicapCode(int handicapChoice);
    static ShogiMove MirrorMove(const ShogiMove& move);
    static ShogiBoardState TurnState(const ShogiBoardState& state);

    // The engine's handles, for tests that look behind the binding.
    Hv_board* GetBoard() const { return Board; }

private:
    static unsigned __stdcall ThinkThread(void* self);
    void JoinThread();
    void Lock() const;
    void Unlock() const;

    HANDLE ThreadHandle;
    mutable CRITICAL_SECTION ResultLock;
    Hv_board* Board;
    Hv_think* Think;
    int ThinkTime;
    // Read by the think thread too: written only by Init, before any think.
    ShogiSeat Seat;
    ShogiMove ResultMove;
    unsigned char IsResultReady;
    // Set by the thread with the ready flag: the think returned no usable move.
    unsigned char IsResultFailed;
    unsigned char IsThinkFailed;

    ShogiEngine(const ShogiEngine&) = delete;
    ShogiEngine& operator=(const ShogiEngine&) = delete;
};
