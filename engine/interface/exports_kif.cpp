// The exported functions that turn a game's history into text.
#include "interface/kif_record.h"

extern "C" {

// Only the handle is tested here, because it is dereferenced; SaveHistory itself refuses a null or
// empty path and nonzero flags.
HV_API Hv_result HV_CALL Hv_board_save_history(const Hv_board* board, const char* path,
                                                int32_t flags) {
    if (!board || !board->IsSetUp()) return Hv_bad_argument;
    return SaveHistory(*board, path, flags);
}

HV_API Hv_result HV_CALL Hv_board_format_kifu_element(const Hv_board* board, char* buffer,
                                                       int32_t size, int32_t* bytes,
                                                       int32_t* lines, int32_t first,
                                                       int32_t last) {
    if (!board || !board->IsSetUp()) {
        // FormatKifuElements clears both counts itself, but this return never reaches it, so a
        // caller reading them after a refusal would otherwise find stale values.
        if (bytes) *bytes = 0;
        if (lines) *lines = 0;
        return Hv_bad_argument;
    }
    return FormatKifuElements(*board, buffer, size, bytes, lines, first, last);
}

}  // extern "C"
