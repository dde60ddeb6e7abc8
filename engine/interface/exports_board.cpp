// The exported Hv_board_* functions: argument checks around the handle's
// own operations. Nothing thrown may leave the library, and nothing here
// throws: the handle is allocated without exceptions.
#include <new>

#include "interface/board.h"

extern "C" {

HV_API Hv_result HV_CALL Hv_board_create(Hv_board** board) {
    if (!board) return Hv_bad_argument;
    Hv_board* created = new (std::nothrow) Hv_board;
    // The history gets its first room here, so a new handle can record moves without growing at
    // once. If only that step fails, the delete frees the finished handle; if the allocation
    // failed, it deletes null, which does nothing.
    if (!created || !created->history.Reserve(kHistoryReserve)) {
        delete created;
        return Hv_out_of_memory;
    }
    *board = created;
    return Hv_ok;
}

HV_API void HV_CALL Hv_board_destroy(Hv_board* board) {
    delete board;
}

HV_API Hv_result HV_CALL Hv_board_init(Hv_board* board, ShogiHandicap handicap) {
    // IsSetUp is not asked, because this call is one of the two that bring a handle into that
    // state. It may also restart a game in progress.
    if (!board) return Hv_bad_argument;
    return board->Init(handicap);
}

HV_API Hv_result HV_CALL Hv_board_set_state(Hv_board* board, const ShogiBoardState* state) {
    if (!board || !state) return Hv_bad_argument;
    return board->SetState(*state);
}

HV_API Hv_result HV_CALL Hv_board_get_state(const Hv_board* board, ShogiBoardState* state) {
    // The null test must stay ahead of IsSetUp, which reads the handle.
    if (!board || !board->IsSetUp() || !state) return Hv_bad_argument;
    board->GetState(*state);
    return Hv_ok;
}

HV_API Hv_result HV_CALL Hv_board_get_history(const Hv_board* board, ShogiMove* moves,
                                               int32_t first, int32_t last, int32_t* count) {
    // A null buffer passes only with an empty range. GetHistory's clamping can shrink a range but
    // not widen it, so nothing is written through the null pointer.
    if (!board || !board->IsSetUp() || !count || (!moves && last > first)) return Hv_bad_argument;
    *count = board->GetHistory(moves, first, last);
    return Hv_ok;
}

HV_API Hv_result HV_CALL Hv_board_get_all_candidates(const Hv_board* board, ShogiMove* moves,
                                                      int32_t max, int32_t* count) {
    // With max at 0 or below the count comes back as 0, so such a call cannot be used to ask how
    // much room is needed.
    if (!board || !board->IsSetUp() || !count || (!moves && max > 0)) return Hv_bad_argument;
    *count = board->GetCandidates(moves, max, false);
    return Hv_ok;
}

HV_API Hv_result HV_CALL Hv_board_get_check_candidates(const Hv_board* board, ShogiMove* moves,
                                                        int32_t max, int32_t* count) {
    if (!board || !board->IsSetUp() || !count || (!moves && max > 0)) return Hv_bad_argument;
    *count = board->GetCandidates(moves, max, true);
    return Hv_ok;
}

HV_API Hv_result HV_CALL Hv_board_is_valid_candidate(const Hv_board* board, const ShogiMove* move) {
    // A malformed move is not a bad argument here: it matches no generated move and gives
    // Hv_not_found.
    if (!board || !board->IsSetUp() || !move) return Hv_bad_argument;
    return board->IsValidCandidate(*move, false);
}

HV_API Hv_result HV_CALL Hv_board_is_valid_check(const Hv_board* board, const ShogiMove* move) {
    if (!board || !board->IsSetUp() || !move) return Hv_bad_argument;
    return board->IsValidCandidate(*move, true);
}

HV_API Hv_result HV_CALL Hv_board_update(Hv_board* board, const ShogiMove* move) {
    if (!board || !board->IsSetUp() || !move) return Hv_bad_argument;
    return board->Update(*move);
}

HV_API Hv_result HV_CALL Hv_board_undo(Hv_board* board) {
    // A board that is set up but at ply 0 passes this test and gets Hv_not_found from Undo
    // instead.
    if (!board || !board->IsSetUp()) return Hv_bad_argument;
    return board->Undo();
}

}  // extern "C"
