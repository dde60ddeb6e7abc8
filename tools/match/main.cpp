// match: complete games between two levels of the engine, played through
// its exported functions exactly as the game program calls them.
//
//   match [--games N] [--level-a L] [--level-b L] [--seconds S]
//         [--threads T] [--max-plies P] [--dir PATH] [--quiet]
//
// Level A plays sente in the even-numbered games and gote in the others.
// Every game has its own board and its own two thinkers and runs on its own
// thread (at most T at once). A game ends when the side to move has no legal
// move or resigns (a loss), plays a move the board refuses (a loss), repeats
// a position for the fourth time or reaches the ply limit (a draw). The
// thinkers read the opening book from halvexa/ below the working directory;
// --dir changes to the game's run directory first.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "halvexa.h"

namespace {

constexpr int kMaxCandidates = 600;
constexpr int kRepetitionsForDraw = 4;

// The defaults are what a run without options plays. ParseOptions overwrites single fields, and
// the worker threads only read them.
struct Options {
    int games = 20;
    int levelA = 6;
    int levelB = 2;
    int seconds = 1;
    int threads = 0;  // 0: every game at once
    int maxPlies = 256;
    std::string dir;
    bool quiet = false;
};

// kFailed is the value a result starts with and keeps only if the game could not be set up; such
// games stay out of the table.
enum class Outcome { kSenteWins, kGoteWins, kDraw, kFailed };

struct GameResult {
    int levelSente = 0, levelGote = 0;
    Outcome outcome = Outcome::kFailed;
    // Points to string literals only, so a result can be copied between threads and outlive its
    // game.
    const char* reason = "";
    int plies = 0;
    // Per side: moves the thinker chose and the time it took for them.
    int moves[2] = {0, 0};
    double seconds[2] = {0.0, 0.0};
};

// The board and the two thinkers of one game, freed however the game ends.
class Players {
public:
    // The chain stops at the first call that fails, and the handles of later steps stay null. The
    // constructor still finishes, so the destructor runs and frees what was created; callers must
    // ask Ok() before using the handles.
    Players(int levelSente, int levelGote) {
        ok_ = Hv_board_create(&board_) == Hv_ok && Hv_board_init(board_, Hv_handicap_even) == Hv_ok &&
              Hv_think_create(&think_[0], levelSente) == Hv_ok &&
              Hv_think_create(&think_[1], levelGote) == Hv_ok;
    }
    ~Players() {
        Hv_think_destroy(think_[0]);
        Hv_think_destroy(think_[1]);
        Hv_board_destroy(board_);
    }
    // The object owns three raw handles; a copy would destroy each of them a second time.
    Players(const Players&) = delete;
    Players& operator=(const Players&) = delete;
    bool Ok() const { return ok_; }
    Hv_board* Board() const { return board_; }
    Hv_think* Thinker(int side) const { return think_[side]; }

private:
    Hv_board* board_ = nullptr;
    Hv_think* think_[2] = {nullptr, nullptr};
    bool ok_ = false;
};

// A position as the repetition rule sees it: board, hands and side to move.
std::string PositionKey(const ShogiBoardState& s) {
    // The lengths are given explicitly because the raw bytes may contain zeros, which would
    // otherwise end the string early.
    std::string key(reinterpret_cast<const char*>(s.squares), sizeof s.squares);
    key.append(reinterpret_cast<const char*>(s.hands), sizeof s.hands);
    // The same board with the other side to move is a different position for the repetition count.
    key.push_back(static_cast<char>(s.side));
    return key;
}

// Takes the losing side and names the winner: Loses(0) is kGoteWins.
Outcome Loses(int side) { return side == 0 ? Outcome::kGoteWins : Outcome::kSenteWins; }

// Plays one game to its end on the calling thread. It touches no shared data except the options,
// which it only reads, so games can run side by side.
GameResult PlayGame(int levelSente, int levelGote, const Options& opt) {
    GameResult r;
    r.levelSente = levelSente;
    r.levelGote = levelGote;
    Players players(levelSente, levelGote);
    if (!players.Ok()) {
        r.reason = "could not set up";
        return r;
    }
    Hv_board* board = players.Board();
    std::map<std::string, int> seen;
    ShogiBoardState state;
    Hv_board_get_state(board, &state);
    // The starting position counts as its first occurrence, so three returns to it make a draw.
    ++seen[PositionKey(state)];
    for (;;) {
        // state must describe the current board at the top of each round; it is read once before
        // the loop and again after every accepted move.
        const int side = state.side;
        ShogiMove candidates[kMaxCandidates];
        int32_t count = 0;
        Hv_board_get_all_candidates(board, candidates, kMaxCandidates, &count);
        // Tested before the ply limit, so a side without a legal move after the last permitted ply
        // still loses instead of drawing.
        if (count == 0) {
            r.outcome = Loses(side);
            r.reason = "no legal move";
            return r;
        }
        if (r.plies >= opt.maxPlies) {
            r.outcome = Outcome::kDraw;
            r.reason = "ply limit";
            return r;
        }
        ShogiMove move{};
        int32_t value = 0;
        // The steady clock is not moved by changes of the system time, which would distort the
        // time per move.
        const auto start = std::chrono::steady_clock::now();
        Hv_think_get_next(players.Thinker(side), board, &move, &value, opt.seconds);
        r.seconds[side] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Counts every answer of the thinker, including a resignation or a refused move, while
        // plies counts accepted moves only. The two sides' moves together can thus exceed plies by
        // one.
        ++r.moves[side];
        // A resignation is marked in the from field and is no move on the board, so it has to be
        // caught before the validity check would call it illegal.
        if (move.from == Hv_from_resign) {
            r.outcome = Loses(side);
            r.reason = "resignation";
            return r;
        }
        // The board is updated only if the check has accepted the move; a refusal by either call
        // loses the game for the mover.
        if (Hv_board_is_valid_candidate(board, &move) != Hv_ok || Hv_board_update(board, &move) != Hv_ok) {
            r.outcome = Loses(side);
            r.reason = "illegal move";
            return r;
        }
        ++r.plies;
        Hv_board_get_state(board, &state);
        if (++seen[PositionKey(state)] >= kRepetitionsForDraw) {
            r.outcome = Outcome::kDraw;
            r.reason = "fourfold repetition";
            return r;
        }
    }
}

const char* OutcomeText(Outcome o) {
    switch (o) {
        case Outcome::kSenteWins: return "sente wins";
        case Outcome::kGoteWins: return "gote wins";
        case Outcome::kDraw: return "draw";
        case Outcome::kFailed: return "failed";
    }
    return "?";
}

// Results of one level over the match.
struct LevelTally {
    int level = 0;
    int games = 0, wins = 0, losses = 0, draws = 0;
    // The part of the totals above that was played as sente; the results as gote are the
    // difference.
    int senteWins = 0, senteLosses = 0, senteDraws = 0;
    int plies = 0, moves = 0;
    double seconds = 0.0;
};

// Adds one game from the view of one side, so PrintTable calls it twice per game with opposite
// sides. If gote wins, the call with side 1 adds a win and the call with side 0 a loss. The flags
// count as 0 or 1 in the sums.
void Count(LevelTally& t, const GameResult& r, int side) {
    const bool won = (side == 0 && r.outcome == Outcome::kSenteWins) ||
                     (side == 1 && r.outcome == Outcome::kGoteWins);
    const bool lost = (side == 0 && r.outcome == Outcome::kGoteWins) ||
                      (side == 1 && r.outcome == Outcome::kSenteWins);
    const bool drawn = r.outcome == Outcome::kDraw;
    ++t.games;
    t.wins += won;
    t.losses += lost;
    t.draws += drawn;
    if (side == 0) {
        t.senteWins += won;
        t.senteLosses += lost;
        t.senteDraws += drawn;
    }
    t.plies += r.plies;
    t.moves += r.moves[side];
    t.seconds += r.seconds[side];
}

void PrintTable(const Options& opt, const std::vector<GameResult>& results, double wallSeconds) {
    // The rows are kept by player and not by level, so a level playing against itself still gets
    // two rows, marked A and B.
    std::vector<LevelTally> tallies(2);
    tallies[0].level = opt.levelA;
    tallies[1].level = opt.levelB;
    std::map<std::string, int> reasons;
    int failed = 0, plies = 0;
    for (size_t i = 0; i < results.size(); ++i) {
        const GameResult& r = results[i];
        if (r.outcome == Outcome::kFailed) {
            ++failed;
            continue;
        }
        // Must match the colours that main hands out by game number: game 0 has A as sente, game 1
        // has A as gote.
        const int aSide = i % 2 == 0 ? 0 : 1;  // level A's colour in this game
        Count(tallies[0], r, aSide);
        Count(tallies[1], r, aSide ^ 1);
        // Added once per game, for the average length; the tallies each get the same plies too.
        plies += r.plies;
        ++reasons[r.reason];
    }
    const int played = static_cast<int>(results.size()) - failed;
    std::printf("\nlevel %d against level %d: %d games, %d s a move, %.0f s in all\n\n", opt.levelA,
                opt.levelB, played, opt.seconds, wallSeconds);
    std::printf("%-7s %5s %5s %6s %5s  %-14s %7s %10s\n", "player", "games", "wins", "losses",
                "draws", "as sente W-L-D", "moves", "s per move");
    for (size_t i = 0; i < tallies.size(); ++i) {
        const LevelTally& t = tallies[i];
        char sente[32];
        std::snprintf(sente, sizeof sente, "%d-%d-%d", t.senteWins, t.senteLosses, t.senteDraws);
        char name[16];
        std::snprintf(name, sizeof name, "L%d (%c)", t.level, i == 0 ? 'A' : 'B');
        // A player who was never asked for a move has no average, so 0.0 is printed instead of
        // dividing by zero.
        std::printf("%-7s %5d %5d %6d %5d  %-14s %7d %10.2f\n", name, t.games, t.wins, t.losses,
                    t.draws, sente, t.moves, t.moves ? t.seconds / t.moves : 0.0);
    }
    std::printf("\naverage plies per game: %.1f\n", played ? double(plies) / played : 0.0);
    std::printf("endings:");
    for (const auto& [reason, n] : reasons) std::printf("  %s %d", reason.c_str(), n);
    std::printf("\n");
    if (failed) std::printf("games that could not be set up: %d\n", failed);
}

// Accepts a whole decimal number within a million either way. The test of *text is needed because
// strtol on an empty string also ends at a zero character. On false out is unchanged.
bool ParseInt(const char* text, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < -1000000 || v > 1000000) return false;
    out = static_cast<int>(v);
    return true;
}

bool ParseOptions(int argc, char** argv, Options& opt) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves i on to the value, so the loop does not take it for an option. With nothing after
        // the option it returns false and leaves i alone.
        auto value = [&](int& out) { return i + 1 < argc && ParseInt(argv[++i], out); };
        bool ok = true;
        if (a == "--games") ok = value(opt.games) && opt.games > 0;
        else if (a == "--level-a") ok = value(opt.levelA);
        else if (a == "--level-b") ok = value(opt.levelB);
        else if (a == "--seconds") ok = value(opt.seconds);
        else if (a == "--threads") ok = value(opt.threads) && opt.threads >= 0;
        else if (a == "--max-plies") ok = value(opt.maxPlies) && opt.maxPlies > 0;
        else if (a == "--dir" && i + 1 < argc) opt.dir = argv[++i];
        else if (a == "--quiet") opt.quiet = true;
        else ok = false;
        if (!ok) {
            // a still holds the option's name even when i has moved on, so the message names the
            // option and not its value.
            std::fprintf(stderr, "match: bad option %s\n", a.c_str());
            return false;
        }
    }
    return true;
}

// Whether a thinker of the level finds a book here (always false below
// level 5, which reads none).
bool BookFound(int level) {
    // Asks for book moves in the even starting position. count stays 0 if a step of the set-up
    // fails, so that also reads as no book.
    Hv_board* board = nullptr;
    Hv_think* think = nullptr;
    int32_t count = 0;
    ShogiMove moves[8];
    if (Hv_board_create(&board) == Hv_ok && Hv_board_init(board, Hv_handicap_even) == Hv_ok &&
        Hv_think_create(&think, level) == Hv_ok) {
        Hv_think_get_next_pattern(think, board, moves, 8, &count);
    }
    Hv_think_destroy(think);
    Hv_board_destroy(board);
    return count > 0;
}

}  // namespace

const char kUsage[] =
    "usage: match [--games N] [--level-a L] [--level-b L] [--seconds S]\n"
    "             [--threads T] [--max-plies P] [--dir PATH] [--quiet]\n";

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    Options opt;
    if (!ParseOptions(argc, argv, opt)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // The working directory belongs to the whole process and the book's path is relative to it, so
    // the change must come before the book check and before any thread starts.
    if (!opt.dir.empty()) {
        std::error_code error;
        std::filesystem::current_path(opt.dir, error);
        if (error) {
            std::fprintf(stderr, "match: cannot change to %s\n", opt.dir.c_str());
            return 2;
        }
    }
    // Tries each level once before the match, since a refused level would make every game fail in
    // its set-up. A missing book only gives a note and the match goes on.
    for (int level : {opt.levelA, opt.levelB}) {
        Hv_think* probe = nullptr;
        if (Hv_think_create(&probe, level) != Hv_ok) {
            std::fprintf(stderr, "match: level %d is refused by the engine\n", level);
            return 2;
        }
        Hv_think_destroy(probe);
        if (level >= 5 && !BookFound(level)) {
            std::fprintf(stderr, "match: note: no opening book under halvexa/ here (level %d)\n", level);
        }
    }

    // Sized in advance and never resized while threads run: each game writes to its own element,
    // so no lock is needed for the results.
    std::vector<GameResult> results(opt.games);
    std::atomic<int> next{0};
    std::mutex printing;
    auto worker = [&] {
        // Taking a number and raising the counter is one atomic step, so no game is played twice.
        // A thread ends when the number it draws reaches the number of games.
        for (int g; (g = next++) < opt.games;) {
            const bool aIsSente = g % 2 == 0;
            results[g] = PlayGame(aIsSente ? opt.levelA : opt.levelB, aIsSente ? opt.levelB : opt.levelA, opt);
            if (opt.quiet) continue;
            const GameResult& r = results[g];
            // Held only while printing, so that lines do not mix and games do not wait for each
            // other's thinking. Lines appear in the order in which games finish.
            std::lock_guard<std::mutex> lock(printing);
            std::printf("game %2d: L%d (sente) - L%d (gote): %s, %s, %d plies\n", g + 1,
                        r.levelSente, r.levelGote, OutcomeText(r.outcome), r.reason, r.plies);
            std::fflush(stdout);
        }
    };
    // More threads than games would find nothing to do, so the number is capped; 0 gives one
    // thread per game.
    const int threads = opt.threads > 0 ? std::min(opt.threads, opt.games) : opt.games;
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i) pool.emplace_back(worker);
    // All threads must have ended before PrintTable reads the results, and the measured time then
    // covers the slowest game.
    for (std::thread& t : pool) t.join();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    PrintTable(opt, results, wall);
    return 0;
}
