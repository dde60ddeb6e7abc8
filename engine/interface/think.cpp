#include "interface/think.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <new>

#include "records.h"

namespace {

// Thinkers made within the same second would otherwise draw the same
// sequences and play every game alike (the match tool makes dozens at once);
// the handle's address tells them apart.
u32 ThinkerSeed(const void* self) {
    const auto address = reinterpret_cast<std::uintptr_t>(self);
    const u32 mixed = static_cast<u32>(address) ^ static_cast<u32>(static_cast<u64>(address) >> 32);
    return static_cast<u32>(std::time(nullptr)) ^ (mixed * 2654435761u);
}

// The search shuffles its root moves with a generator of its own; it gets a
// seed apart from the book's so that the two sequences do not run in step.
constexpr u32 kSearchSeedMask = 0x5EA4C4EDu;

}  // namespace

Hv_think::Hv_think() { random.Seed(ThinkerSeed(this)); }

bool Hv_think::Init(int lvl) {
    level = lvl;
    InitEvaluation();
    return InitSearch();
}

void Hv_think::InitEvaluation() {
    extended = level >= kFirstBookLevel ? 1 : 0;
    evaluation.Init(extended != 0);
    if (level < kFirstBookLevel) return;
    char indexPath[kBookPathSize];
    char dataPath[kBookPathSize];
    std::snprintf(indexPath, sizeof indexPath, "%s%s", kBookDirectory, kBookIndexFile);
    std::snprintf(dataPath, sizeof dataPath, "%s%s", kBookDirectory, kBookDataFile);
    // Without its files the thinker simply searches every position.
    book.Open(indexPath, dataPath, false);
}

bool Hv_think::InitSearch() {
    if (!search.InitForLevel(this, level, &evaluation)) return false;
    search.SetFormationEnabled(extended != 0);
    search.SeedRandom(ThinkerSeed(this) ^ kSearchSeedMask);
    return true;
}

int Hv_think::LegalBookMoves(const Hv_board& board, ShogiScoredMove* list) {
    const int n = book.Lookup(board.side, board.position, list, kMaxBookMoves);
    // The files come from outside: a stale or damaged book must not make
    // the thinker play a move the rules forbid.
    return KeepLegalBookMoves(board.position, board.side, list, n);
}

void Hv_think::ChooseMove(const Hv_board& board, ShogiMove& move, i32& value, i32 seconds) {
    value = 0;
    ShogiScoredMove list[kMaxBookMoves];
    ShogiInternalMove chosen{};
    if (PickBookMove(random, list, LegalBookMoves(board, list), chosen)) {
        ConvertMoveToExternal(move, chosen);
        return;
    }
    ShogiScoredMove best{};
    if (level <= 1) {
        value = search.SearchQuick(board.position, board.side, best);
    } else {
        // A table that could not be copied whole still holds the game's
        // oldest positions; the search goes on with what it has.
        search.CopyRepetitionTable(board.repetition);
        value = search.SearchTimed(board.position, board.side, level * kOnePly, kQuiescenceBound,
                                   SearchSecondsFor(seconds), -1, best, false);
    }
    ConvertMoveToExternal(move, best.move);
}

i32 Hv_think::ListBookMoves(const Hv_board& board, ShogiMove* out, i32 max) {
    if (max < 1) return 0;
    ShogiScoredMove list[kMaxBookMoves];
    return ListBookHints(list, LegalBookMoves(board, list), out, max);
}

bool IsThinkerLevel(int level) {
    ShogiSearchSettings settings;
    return SearchSettingsForLevel(level, settings);
}

double SearchSecondsFor(i32 seconds) {
    const double t = seconds < kMinThinkSeconds ? kMinThinkSeconds : static_cast<double>(seconds);
    return t - kThinkReserveSeconds;
}

Hv_result CreateThinker(int level, Hv_think*& out) {
    out = nullptr;
    if (!IsThinkerLevel(level)) return Hv_bad_argument;
    Hv_think* think = new (std::nothrow) Hv_think;
    if (!think) return Hv_out_of_memory;
    if (!think->Init(level)) {
        delete think;
        return Hv_out_of_memory;
    }
    out = think;
    return Hv_ok;
}
