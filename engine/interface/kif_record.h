// The board handle's history as text: a KIF file and notation lines. It
// lives beside the handle it reads; the writer and notation below it know
// nothing of the handle.
#pragma once

#include "interface/board.h"

// Writes the game as played, from the start position up to the current
// ply (moves taken back are not part of it), as a KIF file at path.
// Hv_bad_argument for flags other than 0 or no path; Hv_file_error when the
// start is no set-up the format can name, the side to move at the start is
// not that set-up's first player, or the file cannot be written
// whole (an existing file is not touched unless the record is complete);
// Hv_out_of_memory when the text cannot be held.
Hv_result SaveHistory(const Hv_board& board, const char* path, i32 flags);

// Notation lines, each ended by a line feed, of history entries
// first .. last - 1 (clamped to the history) into buffer, NUL-terminated;
// *bytes is the length written before the NUL and *lines the number of
// lines (both may be null). Stops at a move that cannot be written or when
// the next line does not fit. Hv_bad_argument without a buffer or with a
// size below 2.
Hv_result FormatKifuElements(const Hv_board& board, char* buffer, i32 size, i32* bytes,
                             i32* lines, i32 first, i32 last);
