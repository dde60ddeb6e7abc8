// What an evaluation test needs besides the position: the parameter blocks
// and a search's per-root state (progress pair, castle classes and the
// king-relative tables), prepared as a search would prepare it.
#pragma once

#include <cstring>

#include "castle.h"
#include "eval.h"
#include "progress.h"

namespace eval_support {

inline const CShogiEvalParams& Params(bool extended) {
    static const struct Blocks {
        CShogiEvalParams block[2];
        Blocks() {
            block[0].Init(false);
            block[1].Init(true);
        }
    } blocks;
    return blocks.block[extended ? 1 : 0];
}

struct Root {
    i32 threat[2] = {0, 0};
    i32 castleClass[2] = {0, 0};
    ShogiKingRelativeTables kr;

    // As a search prepares its root.
    void Prepare(const CShogiPosition& p, const CShogiEvalParams& params, bool recognise) {
        ComputeProgress(p, threat[0], threat[1]);
        u32 codes[2] = {0, 0};
        if (recognise) RecognizeCastle(codes, p);
        castleClass[0] = SelectCastleClass(codes[0]);
        castleClass[1] = SelectCastleClass(codes[1]);
        BuildKingRelativeTables(kr, p, params, threat, castleClass);
    }
    // A chosen phase and castle classes instead of the position's own.
    void Force(const CShogiPosition& p, const CShogiEvalParams& params, i32 against0, i32 against1,
               int class0 = 0, int class1 = 0) {
        threat[0] = against0;
        threat[1] = against1;
        castleClass[0] = class0;
        castleClass[1] = class1;
        BuildKingRelativeTables(kr, p, params, threat, castleClass);
    }
    i32 Evaluate(const CShogiPosition& p, const CShogiEvalParams& params, int side) const {
        return ::Evaluate(p, params, kr, side, threat);
    }
};

inline CShogiPosition Handicap(int code) {
    CShogiPosition p;
    std::memset(&p, 0, sizeof p);
    p.SetupHandicap(code);
    return p;
}

}  // namespace eval_support
