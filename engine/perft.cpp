/*
 * Counts leaves by depth-first recursion on one shared position; every DoMove is paired with an
 * UndoMove, so one undo record per level is enough.
 */
#include "perft.h"

u64 Perft(CShogiPosition& position, int side, int depth) {
    if (depth <= 0) return 1;
    ShogiMoveEntry moves[kMaxMoves];
    const int n = position.GenerateLegalMoves(side, moves);
    if (depth == 1) return static_cast<u64>(n);
    u64 nodes = 0;
    ShogiUndoInfo undo;
    for (int i = 0; i < n; ++i) {
        position.DoMove(side, moves[i].move, undo);
        nodes += Perft(position, side ^ 1, depth - 1);
        position.UndoMove(side, undo);
    }
    return nodes;
}
