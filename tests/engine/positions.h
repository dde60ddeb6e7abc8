// Named positions shared by the engine's tests, benchmarks and tools, as
// SFEN text (engine/sfen.h). The side in the text is the one the position is
// usually played from; a test may play the other side.
#pragma once

#include <cstring>
#include <stdexcept>
#include <string>

#include "position.h"
#include "sfen.h"

namespace positions {

struct Named {
    const char* name;
    const char* sfen;
};

inline constexpr Named kCatalogue[] = {
    {"even", "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b -"},
    // From a game the engine played against itself at level 6, after 85
    // plies: a promoted piece on each side, pieces in both hands, both kings
    // out of their castles.
    {"middle game", "6gn1/2sg3s1/5k1pl/1+R1pp1p1p/7P1/2+b1P1PRP/3n1SN2/5G3/4sK2L w BN5Pg2l4p"},
    // Pins both ways, both sides holding pieces: drops, checks by drops and
    // the pawn-drop rules meet.
    {"drops and pins", "lng5l/1ks6/pppp2p2/4p3p/9/5BP2/PPPPP2PP/1KS3r2/LNGG3NL b RGS2Pbsnp"},
    // Sente in check from a rook down an open file, with a pinned silver and
    // pieces to drop in between.
    {"rook check", "8k/4r4/7pp/9/b8/9/6P1P/3S5/L3KG3 b GNLPs"},
    // Pieces at the edge of and inside the promotion zones.
    {"promotions", "4k4/9/9/1S1N1L2P/R5B2/b6r1/p4ln1s/9/+P3K4 b Pg"},
    // Gote's king in the corner behind its own pieces: no mate by a dropped
    // pawn, mates by pieces.
    {"corner king", "7nk/7s1/9/7N1/9/9/9/9/4K4 b GN2Pp"},
};

// The SFEN text of a named position; nullptr for an unknown name.
inline const char* Sfen(const std::string& name) {
    for (const Named& n : kCatalogue) {
        if (name == n.name) return n.sfen;
    }
    return nullptr;
}

// The named position, and its side to move when side is given.
inline CShogiPosition Get(const std::string& name, int* side = nullptr) {
    const char* sfen = Sfen(name);
    CShogiPosition position;
    int toMove = kSente;
    if (!sfen || !ParseSfen(sfen, position, toMove)) {
        throw std::invalid_argument("no position named " + name);
    }
    if (side) *side = toMove;
    return position;
}

}  // namespace positions
