// perft: counts the legal move tree of a position and times it.
//
//   perft [--handicap N | --sfen "<board> <side> <hands> [<move>]" |
//          --position NAME] [--divide] [--verify] DEPTH
//
// Prints nodes, seconds and nodes per second for every depth up to DEPTH.
// --position takes a position of the tests' catalogue by name.
// --divide lists the count below each move of the root at DEPTH.
// --verify checks after every DoMove that the incrementally kept data (hash,
// attacks, pins, king squares, slider records) equal a rebuild, and after
// every UndoMove that the position is the one before; it is far slower.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "perft.h"
#include "position.h"
#include "position_invariant.h"
#include "positions.h"
#include "sfen.h"

namespace {

// ---------------------------------------------------------------------------
// The invariant, checked against a rebuild

u64 VerifiedPerft(CShogiPosition& p, int side, int depth, bool& ok) {
    if (depth == 0 || !ok) return 1;
    ShogiMoveEntry moves[kMaxMoves];
    const int n = p.GenerateLegalMoves(side, moves);
    u64 nodes = 0;
    for (int i = 0; i < n && ok; ++i) {
        const CShogiPosition before = p;
        ShogiUndoInfo undo;
        p.DoMove(side, moves[i].move, undo);
        const std::string fault = PositionFault(p);
        if (!fault.empty()) {
            std::fprintf(stderr, "after DoMove %d-%d: %s\n", moves[i].move.from, moves[i].move.to,
                         fault.c_str());
            ok = false;
        }
        nodes += VerifiedPerft(p, side ^ 1, depth - 1, ok);
        p.UndoMove(side, undo);
        const std::string difference = PositionDifference(before, p);
        if (!difference.empty()) {
            std::fprintf(stderr, "after UndoMove %d-%d: %s\n", moves[i].move.from, moves[i].move.to,
                         difference.c_str());
            ok = false;
        }
    }
    return nodes;
}

// ---------------------------------------------------------------------------

std::string MoveText(const ShogiInternalMove& m) {
    char text[16];
    auto file = [](int sq) { return SquareColumn(Square{sq}) + 1; };
    auto rank = [](int sq) { return SquareRow(Square{sq}) + 1; };
    if (m.from >= kFromDrop) {
        std::snprintf(text, sizeof text, "%c*%d%d", "PLNSGBR"[(m.from - kFromDrop) % kHandTypes], file(m.to), rank(m.to));
    } else {
        std::snprintf(text, sizeof text, "%d%d-%d%d%s", file(m.from), rank(m.from), file(m.to), rank(m.to),
                      m.promote ? "+" : "");
    }
    return text;
}

// To out, the asked-for help, or to stderr after a bad command line (2).
int Usage(std::FILE* out = stderr) {
    std::fprintf(out,
                 "usage: perft [--handicap N | --sfen \"<board> <side> <hands>\" | --position NAME]\n"
                 "             [--divide] [--verify] DEPTH\n");
    return out == stderr ? 2 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    int handicap = Hv_handicap_even;
    std::string sfen;
    bool divide = false, verify = false;
    int depth = -1;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--handicap" && i + 1 < argc) handicap = std::atoi(argv[++i]);
        else if (arg == "--sfen" && i + 1 < argc) sfen = argv[++i];
        else if (arg == "--position" && i + 1 < argc) {
            const char* named = positions::Sfen(argv[++i]);
            if (!named) {
                std::fprintf(stderr, "perft: no position named \"%s\"\n", argv[i]);
                return 2;
            }
            sfen = named;
        }
        else if (arg == "--divide") divide = true;
        else if (arg == "--verify") verify = true;
        else if (arg == "--help" || arg == "-h") return Usage(stdout);
        else if (!arg.empty() && arg[0] != '-') depth = std::atoi(arg.c_str());
        else return Usage();
    }
    if (depth < 0) return Usage();

    CShogiPosition p;
    std::memset(&p, 0, sizeof p);
    int side = kSente;
    if (!sfen.empty()) {
        if (!ParseSfen(sfen, p, side)) {
            std::fprintf(stderr, "perft: cannot read the position \"%s\"\n", sfen.c_str());
            return 2;
        }
    } else if (p.SetupHandicap(handicap) != 0) {
        std::fprintf(stderr, "perft: no set-up %d\n", handicap);
        return 2;
    } else {
        side = HandicapFirstSide(handicap);
    }

    if (divide) {
        ShogiMoveEntry moves[kMaxMoves];
        const int n = p.GenerateLegalMoves(side, moves);
        u64 total = 0;
        for (int i = 0; i < n; ++i) {
            ShogiUndoInfo undo;
            p.DoMove(side, moves[i].move, undo);
            u64 nodes = Perft(p, side ^ 1, depth - 1);
            p.UndoMove(side, undo);
            std::printf("%-8s %llu\n", MoveText(moves[i].move).c_str(), static_cast<unsigned long long>(nodes));
            total += nodes;
        }
        std::printf("moves %d, nodes %llu\n", n, static_cast<unsigned long long>(total));
        return 0;
    }

    std::printf("%5s %14s %10s %14s\n", "depth", "nodes", "seconds", "nodes/s");
    for (int d = 1; d <= depth; ++d) {
        const auto start = std::chrono::steady_clock::now();
        bool ok = true;
        const u64 nodes = verify ? VerifiedPerft(p, side, d, ok) : Perft(p, side, d);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%5d %14llu %10.3f %14.0f\n", d, static_cast<unsigned long long>(nodes), seconds,
                    seconds > 0 ? nodes / seconds : 0.0);
        if (!ok) return 1;
    }
    return 0;
}
