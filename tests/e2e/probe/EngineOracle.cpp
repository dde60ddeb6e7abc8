// A second engine for the end-to-end tests of the match: it follows the game
// the test watches and says which moves exist and which one it would play,
// so that a test can drive a whole game through clicks. One command a line
// on stdin, one answer a line on stdout:
//   oracle HANDICAP LEVEL SECONDS
//   play FROM TO PROMOTE     -> ok STATUS
//   undo                     -> ok STATUS
//   think                    -> move FROM TO PROMOTE
//   moves                    -> moves FROM:TO:PROMOTE ...
//   book                     -> moves FROM:TO:PROMOTE ... (the opening book's)
//   quit
// Squares and moves are the engine's own (no view turning).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "halvexa.h"

namespace {

void Reply(const char* text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    Hv_board* board = nullptr;
    Hv_think* think = nullptr;
    if (Hv_board_create(&board) != Hv_ok || Hv_think_create(&think, std::atoi(argv[2])) != Hv_ok ||
        Hv_board_init(board, std::atoi(argv[1])) != Hv_ok) {
        return 3;
    }
    const int seconds = std::atoi(argv[3]);
    char line[256];
    char answer[8192];
    while (std::fgets(line, sizeof line, stdin)) {
        int from = 0, to = 0, promote = 0;
        if (std::sscanf(line, "play %d %d %d", &from, &to, &promote) == 3) {
            ShogiMove move = {static_cast<uint8_t>(from), static_cast<uint8_t>(to), static_cast<uint8_t>(promote), 0};
            std::snprintf(answer, sizeof answer, "ok %d", static_cast<int>(Hv_board_update(board, &move)));
        } else if (std::strncmp(line, "undo", 4) == 0) {
            std::snprintf(answer, sizeof answer, "ok %d", static_cast<int>(Hv_board_undo(board)));
        } else if (std::strncmp(line, "think", 5) == 0) {
            ShogiMove move = {};
            int32_t value = 0;
            Hv_think_get_next(think, board, &move, &value, seconds);
            std::snprintf(answer, sizeof answer, "move %d %d %d", move.from, move.to, move.promote);
        } else if (std::strncmp(line, "moves", 5) == 0 || std::strncmp(line, "book", 4) == 0) {
            static ShogiMove moves[600];
            int32_t count = 0;
            if (line[0] == 'm') {
                Hv_board_get_all_candidates(board, moves, 600, &count);
            } else {
                Hv_think_get_next_pattern(think, board, moves, 32, &count);
            }
            int n = std::snprintf(answer, sizeof answer, "moves");
            for (int i = 0; i < count && n < static_cast<int>(sizeof answer) - 16; ++i) {
                n += std::snprintf(answer + n, sizeof answer - n, " %d:%d:%d", moves[i].from, moves[i].to,
                                   moves[i].promote);
            }
        } else if (std::strncmp(line, "quit", 4) == 0) {
            break;
        } else {
            std::snprintf(answer, sizeof answer, "error");
        }
        Reply(answer);
    }
    Hv_think_destroy(think);
    Hv_board_destroy(board);
    return 0;
}
