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
//
// The game plays on through a repetition and the search scores one only as
// a small loss, so against a lone king the thinker may shuffle two pieces
// for ever when every other move looks a little worse to it. A thought move
// that returns to a position of the game is therefore replaced by the fresh
// move that leaves the opponent the worst reply by a quick search.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "halvexa.h"

namespace {

void Reply(const char* text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}

// A position without its ply count, as the game's repetitions compare it.
struct PlayedPosition {
    ShogiBoardState state;

    explicit PlayedPosition(const Hv_board* board) {
        std::memset(&state, 0, sizeof state);
        Hv_board_get_state(board, &state);
        state.ply = 0;
    }
    bool operator==(const PlayedPosition& other) const {
        return std::memcmp(&state, &other.state, sizeof state) == 0;
    }
};

class Game {
public:
    explicit Game(Hv_board* board) : board_(board) { played_.emplace_back(board); }

    Hv_result Play(const ShogiMove& move) {
        const Hv_result result = Hv_board_update(board_, &move);
        if (result == Hv_ok || result == Hv_game_over) played_.emplace_back(board_);
        return result;
    }
    Hv_result Undo() {
        const Hv_result result = Hv_board_undo(board_);
        if (result == Hv_ok && played_.size() > 1) played_.pop_back();
        return result;
    }

    ShogiMove Think(Hv_think* think, Hv_think* quick, int seconds) {
        ShogiMove move = {};
        int32_t value = 0;
        Hv_think_get_next(think, board_, &move, &value, seconds);
        if (move.from == Hv_from_resign || !Repeats(move)) return move;
        ShogiMove moves[600];
        int32_t count = 0;
        Hv_board_get_all_candidates(board_, moves, 600, &count);
        bool found = false;
        int32_t worst = 0;
        ShogiMove chosen = move;
        for (int i = 0; i < count; ++i) {
            if (Hv_board_update(board_, &moves[i]) != Hv_ok) continue;
            if (!WasPlayed()) {
                ShogiMove reply = {};
                int32_t replyValue = 0;
                Hv_think_get_next(quick, board_, &reply, &replyValue, seconds);
                if (!found || replyValue < worst) {
                    found = true;
                    worst = replyValue;
                    chosen = moves[i];
                }
            }
            Hv_board_undo(board_);
        }
        return chosen;
    }

private:
    bool Repeats(const ShogiMove& move) {
        if (Hv_board_update(board_, &move) != Hv_ok) return false;
        const bool repeats = WasPlayed();
        Hv_board_undo(board_);
        return repeats;
    }
    // Whether the board's position came up before in the game.
    bool WasPlayed() const {
        const PlayedPosition now(board_);
        for (const PlayedPosition& p : played_) {
            if (p == now) return true;
        }
        return false;
    }

    Hv_board* board_;
    std::vector<PlayedPosition> played_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    Hv_board* board = nullptr;
    Hv_think* think = nullptr;
    Hv_think* quick = nullptr;
    if (Hv_board_create(&board) != Hv_ok || Hv_think_create(&think, std::atoi(argv[2])) != Hv_ok ||
        Hv_think_create(&quick, 1) != Hv_ok || Hv_board_init(board, std::atoi(argv[1])) != Hv_ok) {
        return 3;
    }
    Game game(board);
    const int seconds = std::atoi(argv[3]);
    char line[256];
    char answer[8192];
    while (std::fgets(line, sizeof line, stdin)) {
        int from = 0, to = 0, promote = 0;
        if (std::sscanf(line, "play %d %d %d", &from, &to, &promote) == 3) {
            ShogiMove move = {static_cast<uint8_t>(from), static_cast<uint8_t>(to), static_cast<uint8_t>(promote), 0};
            std::snprintf(answer, sizeof answer, "ok %d", static_cast<int>(game.Play(move)));
        } else if (std::strncmp(line, "undo", 4) == 0) {
            std::snprintf(answer, sizeof answer, "ok %d", static_cast<int>(game.Undo()));
        } else if (std::strncmp(line, "think", 5) == 0) {
            const ShogiMove move = game.Think(think, quick, seconds);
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
    Hv_think_destroy(quick);
    Hv_think_destroy(think);
    Hv_board_destroy(board);
    return 0;
}
