// The thinker behind the exported Hv_think_* functions: for one playing
// strength it owns the evaluation parameters, the search engine with its
// transposition table and worker, the opening book and the generator that
// chooses among equally weighted book moves. It is also the search's
// callback object.
#pragma once

#include "interface/board.h"
#include "book/book.h"
#include "eval_params.h"
#include "random.h"
#include "search.h"

// Think times below this are raised to it, so that the deeper levels always
// have time for a few iterations.
constexpr double kMinThinkSeconds = 2.0;
// Left to the caller of every think time for its own work around the search
// (applying the reply, drawing), so that the reply comes within the time.
constexpr double kThinkReserveSeconds = 0.35;
// Levels from here on read the opening book.
constexpr int kFirstBookLevel = 5;
// Long enough for the book directory and either file name.
constexpr int kBookPathSize = 128;

// final: the handle is deleted as itself, never through its callback base,
// which has no virtual destructor.
struct Hv_think final : public CShogiTurnCallback {
    CShogiSearch search;
    CShogiEvalParams evaluation;
    CShogiRandom random;
    i32 level = 1;
    u8 extended = 0;  // extended evaluation tables and castle recognition
    CShogiPatternBook book;

    // Destroying the handle closes the book and frees the search's tables
    // through the members' own destructors.
    Hv_think();
    Hv_think(const Hv_think&) = delete;
    Hv_think& operator=(const Hv_think&) = delete;

    // A search ends only by its own limits.
    bool IsAborted() override { return false; }
    void Reserved(u32) override {}
    void OnPrincipalVariation(i32, const ShogiInternalMove*, i32, i32) override {}

    // Evaluation and book for the level, then the search; false when the
    // search could not be set up.
    bool Init(int level);

    // The reply for the board's current position: a legal book move (value
    // 0) when the book knows the position, otherwise the search's choice.
    // A position without a legal move gives the resignation.
    void ChooseMove(const Hv_board& board, ShogiMove& move, i32& value, i32 seconds);

    // The book moves of the board's current position for hints: the legal
    // ones of weight kLowestHintWeight and more, each once, at most max.
    i32 ListBookMoves(const Hv_board& board, ShogiMove* out, i32 max);

private:
    void InitEvaluation();
    bool InitSearch();
    // The legal book moves of the board's position, in file order.
    int LegalBookMoves(const Hv_board& board, ShogiScoredMove* list);
};

// Whether a level can be given to a thinker: the levels whose search
// settings stay within their integer ranges (SearchSettingsForLevel).
bool IsThinkerLevel(int level);

// The time the search may take for a think time of seconds.
double SearchSecondsFor(i32 seconds);

// A new thinker of the level: Hv_ok with out set, Hv_bad_argument for a
// level outside kMinLevel..kMaxLevel, Hv_out_of_memory when it cannot be
// made; out is null after a failure.
Hv_result CreateThinker(int level, Hv_think*& out);
