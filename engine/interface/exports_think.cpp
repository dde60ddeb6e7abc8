// The exported Hv_think_* functions: argument checks around the thinker's
// own operations. Nothing here throws, and no search jump crosses them: the
// search returns to its own root before it returns here.
#include "interface/think.h"

extern "C" {

HV_API Hv_result HV_CALL Hv_think_create(Hv_think** think, int32_t level) {
    if (!think) return Hv_bad_argument;
    return CreateThinker(level, *think);
}

HV_API void HV_CALL Hv_think_destroy(Hv_think* think) {
    delete think;
}

HV_API Hv_result HV_CALL Hv_think_get_next(Hv_think* think, const Hv_board* board,
                                            ShogiMove* move, int32_t* value, int32_t seconds) {
    if (!think || !board || !board->IsSetUp() || !move || !value) return Hv_bad_argument;
    think->ChooseMove(*board, *move, *value, seconds);
    return Hv_ok;
}

HV_API Hv_result HV_CALL Hv_think_get_next_pattern(Hv_think* think, const Hv_board* board,
                                                    ShogiMove* moves, int32_t max,
                                                    int32_t* count) {
    if (!think || !board || !board->IsSetUp() || !count || (!moves && max > 0)) {
        return Hv_bad_argument;
    }
    *count = think->ListBookMoves(*board, moves, max);
    return Hv_ok;
}

// Reserved in the interface; their arguments are not looked at.
HV_API Hv_result HV_CALL Hv_think_add_callback(Hv_think*, void*, void*, void*) {
    return Hv_not_implemented;
}

HV_API Hv_result HV_CALL Hv_think_get_next_check_attacker(Hv_think*, void*, void*, void*) {
    return Hv_not_implemented;
}

HV_API Hv_result HV_CALL Hv_think_get_next_check_defender(Hv_think*, void*, void*, void*) {
    return Hv_not_implemented;
}

}  // extern "C"
