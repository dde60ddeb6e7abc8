/* Halvexa: the public interface of the shogi engine library.
 *
 * Plain C, usable from C and C++. Every record that crosses the library
 * boundary is declared here with a fixed layout: the same bytes on 32-bit
 * Windows (stdcall DLL), 64-bit Windows and 64-bit Linux (shared object). The layout is
 * checked at compile time below, so a compiler or packing change that would
 * move a field fails the build instead of corrupting the caller's buffers.
 */
#ifndef HALVEXA_H
#define HALVEXA_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#  define HV_CALL __stdcall
   /* The DLL exports through its .def file, on 32-bit under the decorated
    * names only ("_Hv_board_init@8"; dllexport would add undecorated
    * duplicates), on 64-bit, where stdcall is the one convention, under the
    * plain names. */
#  if defined(HALVEXA_BUILD)
#    define HV_API
#  else
#    define HV_API __declspec(dllimport)
#  endif
#else
#  define HV_CALL
#  define HV_API __attribute__((visibility("default")))
#endif

#if defined(__cplusplus)
#  define HV_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#  define HV_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#else
#  define HV_STATIC_ASSERT_JOIN2(a, b) a##b
#  define HV_STATIC_ASSERT_JOIN(a, b) HV_STATIC_ASSERT_JOIN2(a, b)
#  define HV_STATIC_ASSERT(cond, msg) \
       typedef char HV_STATIC_ASSERT_JOIN(hv_static_assert_, __LINE__)[(cond) ? 1 : -1]
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Opaque handles: a game (positions, history, repetition table) and a
 * thinker (evaluation, opening book, search). Only the library creates and
 * frees them. */
typedef struct Hv_board Hv_board;
typedef struct Hv_think Hv_think;

/* Status code of the exported functions. */
typedef int32_t Hv_result;
enum {
    Hv_ok = 0,
    /* 1 is never returned. */
    Hv_out_of_memory = 2,
    Hv_bad_argument = 3,
    Hv_not_found = 4,
    Hv_not_implemented = 5,
    Hv_game_over = 6,
    Hv_file_error = 7
};

/* Set-up code for a new game. Gote is always the handicap giver. */
typedef int32_t ShogiHandicap;
enum {
    Hv_handicap_even = 0,        /* 平手 */
    Hv_handicap_lance = 1,       /* 香落ち: lance on 1一 */
    Hv_handicap_right_lance = 2, /* 右香落ち: lance on 9一 */
    Hv_handicap_bishop = 3,      /* 角落ち */
    Hv_handicap_rook = 4,        /* 飛車落ち */
    Hv_handicap_rook_lance = 5,  /* 飛香落ち */
    Hv_handicap_two = 6,         /* 二枚落ち */
    Hv_handicap_four = 7,        /* 四枚落ち */
    Hv_handicap_six = 8,         /* 六枚落ち */
    Hv_handicap_eight = 9,       /* 八枚落ち */
    Hv_handicap_ten = 10,        /* 十枚落ち */
    Hv_handicap_bare_king = 11,  /* 裸玉 */
    Hv_handicap_empty = 12       /* both sides removed, no kings */
};

/* Squares in records are 9 * row + column (0..80). Row 0 is rank 一 on
 * gote's side, column 0 is file 1. */
enum {
    Hv_square_count = 81,
    Hv_hand_types = 7,
    Hv_from_drop = 240,   /* from = 240 + hand type (0 pawn .. 6 rook) */
    Hv_from_resign = 253
};

/* A move crossing the interface. */
typedef struct ShogiMove {
    uint8_t from;    /* square, Hv_from_drop + type, or Hv_from_resign */
    uint8_t to;      /* square */
    uint8_t promote; /* 1 promote, 0 not */
    uint8_t spare;   /* the engine neither reads nor writes it */
} ShogiMove;

/* A whole position crossing the interface. */
typedef struct ShogiBoardState {
    uint8_t squares[81];  /* piece code of each square, square order */
    uint8_t hands[2][7];  /* [side][hand type] counts, sente first */
    uint8_t spare;        /* neither written nor read by the engine */
    int32_t side;         /* side to move: 0 sente, 1 gote */
    int32_t ply;          /* moves played */
} ShogiBoardState;

HV_STATIC_ASSERT(sizeof(ShogiMove) == 4, "ShogiMove must be 4 bytes");
HV_STATIC_ASSERT(offsetof(ShogiMove, to) == 1, "ShogiMove.to at byte 1");
HV_STATIC_ASSERT(offsetof(ShogiMove, promote) == 2, "ShogiMove.promote at byte 2");
HV_STATIC_ASSERT(sizeof(ShogiBoardState) == 104, "ShogiBoardState must be 104 bytes");
HV_STATIC_ASSERT(offsetof(ShogiBoardState, hands) == 81, "sente hand at 81");
HV_STATIC_ASSERT(offsetof(ShogiBoardState, hands) + 7 == 88, "gote hand at 88");
HV_STATIC_ASSERT(offsetof(ShogiBoardState, spare) == 95, "spare byte at 95");
HV_STATIC_ASSERT(offsetof(ShogiBoardState, side) == 96, "side to move at 96");
HV_STATIC_ASSERT(offsetof(ShogiBoardState, ply) == 100, "ply count at 100");
HV_STATIC_ASSERT(sizeof(Hv_result) == 4 && sizeof(ShogiHandicap) == 4, "32-bit codes");

/* The game handle.
 *
 * A handle comes from Hv_board_create and must be set up by Hv_board_init or
 * Hv_board_set_state before any other function but Hv_board_destroy; until
 * then, and for a null handle or a null buffer, the functions answer
 * Hv_bad_argument. Buffers belong to the caller. One thread at a time may
 * change a handle; reading it beside a running thinker is allowed. */

/* A new handle in *board, or Hv_out_of_memory (*board is then not written). */
HV_API Hv_result HV_CALL Hv_board_create(Hv_board** board);
/* Frees the handle; a null handle is ignored. */
HV_API void HV_CALL Hv_board_destroy(Hv_board* board);
/* A new game from a set-up code 0..12; another code is Hv_bad_argument and
 * changes nothing. Sente moves first in the even game, gote otherwise. */
HV_API Hv_result HV_CALL Hv_board_init(Hv_board* board, ShogiHandicap handicap);
/* A new game from a record; its ply count is not taken. A record with codes,
 * hand counts or side out of range, or with more pieces of a type than a
 * shogi set has, is Hv_bad_argument and changes nothing. */
HV_API Hv_result HV_CALL Hv_board_set_state(Hv_board* board, const ShogiBoardState* state);
/* The current position; the spare byte is not written. */
HV_API Hv_result HV_CALL Hv_board_get_state(const Hv_board* board, ShogiBoardState* state);
/* The moves first .. last - 1 of the history (which keeps moves taken back
 * until a new move overwrites them), clamped to it; *count = moves written. */
HV_API Hv_result HV_CALL Hv_board_get_history(const Hv_board* board, ShogiMove* moves,
                                               int32_t first, int32_t last, int32_t* count);
/* The legal moves of the side to move, at most max of them. */
HV_API Hv_result HV_CALL Hv_board_get_all_candidates(const Hv_board* board, ShogiMove* moves,
                                                      int32_t max, int32_t* count);
/* The legal moves that give check, at most max of them. */
HV_API Hv_result HV_CALL Hv_board_get_check_candidates(const Hv_board* board, ShogiMove* moves,
                                                        int32_t max, int32_t* count);
/* Hv_ok when the move (from, to and promote) is legal or a resignation,
 * else Hv_not_found. */
HV_API Hv_result HV_CALL Hv_board_is_valid_candidate(const Hv_board* board, const ShogiMove* move);
/* Hv_ok when the move is a legal check or a resignation, else Hv_not_found. */
HV_API Hv_result HV_CALL Hv_board_is_valid_check(const Hv_board* board, const ShogiMove* move);
/* Plays a move without asking whether it is legal: check it first with
 * Hv_board_is_valid_candidate. A resignation is Hv_game_over and changes
 * nothing. A move the position cannot take (a square out of range, another
 * special move, nothing of the side to move on from or in hand, a drop onto
 * a piece, the capture of a king or of one's own piece, promote above 1 or
 * for a piece that cannot promote) is Hv_bad_argument and changes nothing. */
HV_API Hv_result HV_CALL Hv_board_update(Hv_board* board, const ShogiMove* move);
/* Takes the last move back; Hv_not_found at ply 0. */
HV_API Hv_result HV_CALL Hv_board_undo(Hv_board* board);

/* Writes the game as played up to the current ply (moves taken back are not
 * part of it) as a KIF record in Shift-JIS at path. flags must be 0, else
 * Hv_bad_argument. Hv_file_error when the start position is none of the
 * set-ups 0..11 or the file cannot be written whole; an existing file is
 * replaced only by a complete record. */
HV_API Hv_result HV_CALL Hv_board_save_history(const Hv_board* board, const char* path,
                                                int32_t flags);
/* The moves first .. last - 1 of the history in standard notation
 * (Shift-JIS), one line each ended by a line feed, NUL-terminated in buffer
 * of size bytes; *bytes is the length before the NUL and *lines the number
 * of lines (either may be null). Lines that do not fit are left out.
 * Hv_bad_argument without a buffer or with a size below 2. */
HV_API Hv_result HV_CALL Hv_board_format_kifu_element(const Hv_board* board, char* buffer,
                                                       int32_t size, int32_t* bytes,
                                                       int32_t* lines, int32_t first,
                                                       int32_t last);

/* The thinker handle.
 *
 * A thinker plays at one level; from level 5 it reads its opening book from
 * halvexa/patindex.dat and halvexa/patdata.dat below the working directory
 * (without them it searches every position). One call at a time per
 * thinker, and the board it is given must not change while it runs; two
 * thinkers may run on two threads at once. A null handle or buffer, or a
 * board that is not set up, is Hv_bad_argument. */

/* A new thinker of the level in *think. Levels 1 to 9 are the game's; every
 * level from -7 to 100 is accepted, any other is Hv_bad_argument.
 * Hv_out_of_memory when it cannot be made. *think is null after a failure. */
HV_API Hv_result HV_CALL Hv_think_create(Hv_think** think, int32_t level);
/* Frees the thinker; a null handle is ignored. */
HV_API void HV_CALL Hv_think_destroy(Hv_think* think);
/* The reply for the board's current position and side to move: a legal book
 * move with *value 0, else the search's move and value for the side to move
 * (at level 1 and below a short untimed search). The search takes at most
 * the larger of seconds and 2, less 0.35 seconds. The resignation
 * (Hv_from_resign) when there is no legal move. The spare byte is not
 * written. */
HV_API Hv_result HV_CALL Hv_think_get_next(Hv_think* think, const Hv_board* board,
                                            ShogiMove* move, int32_t* value, int32_t seconds);
/* The legal book moves of the board's current position of weight -1 and
 * more, each once, in book order, at most max of them; *count = moves
 * written (0 below level 5, or when the book does not know the position). */
HV_API Hv_result HV_CALL Hv_think_get_next_pattern(Hv_think* think, const Hv_board* board,
                                                    ShogiMove* moves, int32_t max,
                                                    int32_t* count);
/* Reserved: they look at nothing and return Hv_not_implemented. */
HV_API Hv_result HV_CALL Hv_think_add_callback(Hv_think* think, void* reserved1,
                                                void* reserved2, void* reserved3);
HV_API Hv_result HV_CALL Hv_think_get_next_check_attacker(Hv_think* think, void* reserved1,
                                                           void* reserved2, void* reserved3);
HV_API Hv_result HV_CALL Hv_think_get_next_check_defender(Hv_think* think, void* reserved1,
                                                           void* reserved2, void* reserved3);

#ifdef __cplusplus
}
#endif

#endif /* HALVEXA_H */
