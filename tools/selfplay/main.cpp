// selfplay: matches between two players of the engine at fixed node counts.
//
// A player is a level (search depth, table sizes, mate solver, castle
// recognition) and a move-ordering model. The games run through the
// exported board functions as the game runs them; each player searches the
// board's current position with the board's repetition table, as the
// thinker does, but stops at a node count instead of a time so that the
// games repeat exactly. Games come in pairs from the same random opening,
// each player having each colour once. The tool prints every result and the
// score of player B with its Elo difference and error.
//
//   selfplay [--games N] [--nodes N] [--level-a L] [--level-b L]
//            [--opening-plies K] [--max-plies P] [--seed S]
//            [--a knob=value] [--b knob=value] [--quiet] [--dump-table]
//
// Knobs change the ordering model of one player (see kKnobs): for example
// "--b dropShift=-100" plays the default model against one whose drops cost
// 100 less. Without knobs both players use the default model. The knob
// "scale" reshapes the whole table instead, for experiments.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "interface/board.h"
#include "records.h"
#include "search.h"

namespace {

struct Knob {
    const char* name;
    const char* meaning;
    void (*apply)(ShogiOrderingModel& m, int value);
};

// Every knob leaves the two reference rows of the table alone.
const Knob kKnobs[] = {
    {"dropShift", "added to the cost of every drop",
     [](ShogiOrderingModel& m, int v) {
         for (int b = kBaseDropThreat; b <= kBaseDropQuiet; ++b) m.base[b] += v;
     }},
    {"forcingShift", "added to escapes, promotions, threats and checks",
     [](ShogiOrderingModel& m, int v) {
         for (int b = kBaseEscape; b <= kBaseCheck; ++b) m.base[b] += v;
     }},
    {"captureBase", "cost of a capture that is no recapture",
     [](ShogiOrderingModel& m, int v) { m.base[kBaseCapture] = v; }},
    {"evasionShift", "added to every move out of check",
     [](ShogiOrderingModel& m, int v) {
         for (int b = kBaseEvadeCapture; b <= kBaseEvadeDrop; ++b) m.base[b] += v;
     }},
    {"nearEnemy", "board move near the enemy king",
     [](ShogiOrderingModel& m, int v) { m.boardNear[1] = v; }},
    {"dropFar", "drop far from both kings",
     [](ShogiOrderingModel& m, int v) { m.dropNear[0] = v; }},
    {"kingMove", "added to king moves",
     [](ShogiOrderingModel& m, int v) { m.boardPiece[kKing] = v; }},
    {"middleDrop", "drops once one side attacks (twice that once both do)",
     [](ShogiOrderingModel& m, int v) {
         m.phase[1][kFamilyDrop] = m.phase[2][kFamilyDrop] = v;
         m.phase[3][kFamilyDrop] = 2 * v;
     }},
};

struct Player;
bool ApplyKnob(Player& player, const std::string& text);

bool ApplyModelKnob(ShogiOrderingModel& model, const std::string& text) {
    const size_t eq = text.find('=');
    if (eq == std::string::npos) return false;
    const std::string name = text.substr(0, eq);
    for (const Knob& k : kKnobs) {
        if (name == k.name) {
            k.apply(model, std::atoi(text.c_str() + eq + 1));
            return true;
        }
    }
    return false;
}

struct Player {
    int level = 4;
    int scale = 100;  // percent of each cost's distance from one ply
    ShogiOrderingModel model = DefaultOrderingModel();
    ShogiOrderingTable table;
    CShogiEvalParams params;
    CShogiSearch search;
    std::string name;
    // What the player spent, to tell a stronger model from a slower one.
    double seconds = 0;
    u64 nodes = 0;
    long moves = 0;

    bool Init(const char* label) {
        BuildOrderingTable(model, table);
        // An experiment on the table as a whole, reference rows included:
        // 0 searches every move one ply deep, as a plain search would.
        for (auto& row : table.cost) {
            for (i32& c : row) {
                c = kOnePly + (c - kOnePly) * scale / 100;
                c = c < kMinDepthCost ? kMinDepthCost : c > kMaxDepthCost ? kMaxDepthCost : c;
            }
        }
        params.Init(level >= 5);
        if (!search.InitForLevel(nullptr, level, &params)) return false;
        search.SetOrderingTable(&table);
        name = label;
        return true;
    }

    // The reply for the board's side to move, as the thinker would choose
    // it, but bounded by nodes.
    ShogiMove Reply(const Hv_board& board, i32 nodeLimit, u32 seed) {
        search.SeedRandom(seed);
        const auto start = std::chrono::steady_clock::now();
        ShogiScoredMove best{};
        if (level <= 1) {
            search.SearchQuick(board.position, board.side, best);
        } else {
            search.CopyRepetitionTable(board.repetition);
            search.SearchTimed(board.position, board.side, level * kOnePly, kQuiescenceBound, 0.0,
                               nodeLimit, best, false);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        nodes += search.Worker(0).TotalNodes();
        ++moves;
        ShogiMove move;
        ConvertMoveToExternal(move, best.move);
        return move;
    }
};

bool ApplyKnob(Player& player, const std::string& text) {
    if (text.compare(0, 6, "scale=") == 0) {
        player.scale = std::atoi(text.c_str() + 6);
        return true;
    }
    return ApplyModelKnob(player.model, text);
}

struct Options {
    int games = 20;
    i32 nodes = 5000;
    int openingPlies = 6;
    int maxPlies = 300;
    u32 seed = 1;
    bool quiet = false;
    bool dumpTable = false;
};

enum Outcome { kSenteWins, kGoteWins, kDraw };

// A position as the repetition rule sees it: board, hands, side to move.
using PositionKey = std::tuple<u64, u32, u32, u32, u32, int>;

PositionKey KeyOf(const Hv_board& b) {
    return PositionKey(b.position.hash, b.position.hands[0][0], b.position.hands[0][1],
                       b.position.hands[1][0], b.position.hands[1][1], b.side);
}

// Plays one game from the given opening; sentePlayer moves first.
Outcome PlayGame(Player& sentePlayer, Player& gotePlayer, const std::vector<ShogiMove>& opening,
                 const Options& o, u32 seed, int& plies) {
    Hv_board* board = nullptr;
    if (Hv_board_create(&board) != Hv_ok || Hv_board_init(board, Hv_handicap_even) != Hv_ok) {
        std::fprintf(stderr, "selfplay: cannot set up a board\n");
        std::exit(1);
    }
    for (const ShogiMove& m : opening) Hv_board_update(board, &m);
    std::map<PositionKey, int> seen;
    Outcome outcome = kDraw;
    for (plies = 0; plies < o.maxPlies; ++plies) {
        if (++seen[KeyOf(*board)] >= 4) break;  // fourfold repetition: a draw
        Player& mover = board->side == kSente ? sentePlayer : gotePlayer;
        const ShogiMove move = mover.Reply(*board, o.nodes, seed + plies);
        if (move.from == Hv_from_resign) {
            outcome = board->side == kSente ? kGoteWins : kSenteWins;
            break;
        }
        if (Hv_board_is_valid_candidate(board, &move) != Hv_ok ||
            Hv_board_update(board, &move) != Hv_ok) {
            std::fprintf(stderr, "selfplay: %s played an illegal move\n", mover.name.c_str());
            std::exit(1);
        }
    }
    Hv_board_destroy(board);
    return outcome;
}

std::vector<ShogiMove> RandomOpening(std::mt19937& rng, int plies) {
    Hv_board* board = nullptr;
    Hv_board_create(&board);
    Hv_board_init(board, Hv_handicap_even);
    std::vector<ShogiMove> opening;
    ShogiMove moves[600];
    for (int i = 0; i < plies; ++i) {
        i32 n = 0;
        Hv_board_get_all_candidates(board, moves, 600, &n);
        if (n == 0) break;
        const ShogiMove m = moves[rng() % n];
        Hv_board_update(board, &m);
        opening.push_back(m);
    }
    Hv_board_destroy(board);
    return opening;
}

void DumpTable(const ShogiOrderingTable& t) {
    for (int pc = 0; pc < kProgressClasses; ++pc) {
        for (int i = 0; i < kOrderingEntries; i += kKindSlot) {
            std::printf("%d %4d:", pc, i);
            for (int k = 0; k < kKindSlot; ++k) std::printf(" %4d", t.cost[pc][i + k]);
            std::printf("\n");
        }
    }
}

// To out, the asked-for help, or to stderr after a bad command line (2).
int Usage(std::FILE* out = stderr) {
    std::fprintf(out,
                 "usage: selfplay [--games N] [--nodes N] [--level-a L] [--level-b L]\n"
                 "                [--opening-plies K] [--max-plies P] [--seed S]\n"
                 "                [--a knob=value] [--b knob=value] [--quiet] [--dump-table]\n"
                 "knobs:\n");
    for (const Knob& k : kKnobs) std::fprintf(out, "  %-13s %s\n", k.name, k.meaning);
    std::fprintf(out, "  %-13s %s\n", "scale",
                 "percent of every table cost's distance from one ply (100; 0 is flat)");
    return out == stderr ? 2 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    static Player a, b;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--games" && hasValue) o.games = std::atoi(argv[++i]);
        else if (arg == "--nodes" && hasValue) o.nodes = std::atoi(argv[++i]);
        else if (arg == "--level-a" && hasValue) a.level = std::atoi(argv[++i]);
        else if (arg == "--level-b" && hasValue) b.level = std::atoi(argv[++i]);
        else if (arg == "--opening-plies" && hasValue) o.openingPlies = std::atoi(argv[++i]);
        else if (arg == "--max-plies" && hasValue) o.maxPlies = std::atoi(argv[++i]);
        else if (arg == "--seed" && hasValue) o.seed = static_cast<u32>(std::atoll(argv[++i]));
        else if (arg == "--a" && hasValue) {
            if (!ApplyKnob(a, argv[++i])) return Usage();
        } else if (arg == "--b" && hasValue) {
            if (!ApplyKnob(b, argv[++i])) return Usage();
        } else if (arg == "--quiet") o.quiet = true;
        else if (arg == "--dump-table") o.dumpTable = true;
        else if (arg == "--help" || arg == "-h") return Usage(stdout);
        else return Usage();
    }
    if (!a.Init("A") || !b.Init("B")) {
        std::fprintf(stderr, "selfplay: a level outside %d..%d, or out of memory\n", kMinLevel,
                     kMaxLevel);
        return 1;
    }
    if (o.dumpTable) {
        DumpTable(b.table);
        return 0;
    }

    std::mt19937 rng(o.seed);
    int wins = 0, losses = 0, draws = 0;  // from B's side
    for (int g = 0; g < o.games; ++g) {
        static std::vector<ShogiMove> opening;
        if (g % 2 == 0) opening = RandomOpening(rng, o.openingPlies);
        const bool bIsSente = g % 2 == 1;
        int plies = 0;
        const Outcome r = bIsSente ? PlayGame(b, a, opening, o, o.seed * 7919u + g, plies)
                                   : PlayGame(a, b, opening, o, o.seed * 7919u + g, plies);
        const char* result = "draw";
        if (r == kDraw) {
            ++draws;
        } else if ((r == kSenteWins) == bIsSente) {
            ++wins;
            result = "B wins";
        } else {
            ++losses;
            result = "A wins";
        }
        if (!o.quiet) {
            std::printf("game %3d: B plays %s, %3d plies, %s\n", g + 1, bIsSente ? "sente" : "gote",
                        plies, result);
            std::fflush(stdout);
        }
    }
    const int n = wins + losses + draws;
    const double score = n ? (wins + 0.5 * draws) / n : 0.5;
    // Elo from the score, and its error from the games' variance.
    auto elo = [](double s) { return -400.0 * std::log10(1.0 / s - 1.0); };
    const double clamped = score < 0.01 ? 0.01 : score > 0.99 ? 0.99 : score;
    const double variance =
        n ? ((wins * (1 - score) * (1 - score)) + (losses * score * score) +
             (draws * (0.5 - score) * (0.5 - score))) / n
          : 0;
    const double err = n ? std::sqrt(variance / n) : 0;
    const double lo = std::max(0.01, clamped - 1.96 * err), hi = std::min(0.99, clamped + 1.96 * err);
    std::printf("B (level %d) vs A (level %d), %d nodes: +%d -%d =%d, score %.1f%%, "
                "Elo %+.0f (95%%: %+.0f .. %+.0f)\n",
                b.level, a.level, o.nodes, wins, losses, draws, 100 * score, elo(clamped),
                elo(lo), elo(hi));
    for (const Player* p : {&a, &b}) {
        const double perMove = p->moves ? p->seconds / p->moves : 0;
        std::printf("%s: %.1f ms and %.0f nodes (all) per move\n", p->name.c_str(), 1000 * perMove,
                    p->moves ? static_cast<double>(p->nodes) / p->moves : 0.0);
    }
    return 0;
}
