/*
 * Turns the interface's records and moves into changes of one game, and the game back into
 * records. Outside input is checked before the position is touched, so a refused call leaves the
 * game as it was. Update and Undo mirror each other: each successful Update adds one repetition
 * node and one history entry, and Undo removes that node but leaves the entry in place. The
 * history's count can therefore exceed ply, and ply, not the count, tells where the game stands.
 */
#include "interface/board.h"

#include <cstdlib>
#include <cstring>

#include "records.h"

// ---------------------------------------------------------------------------
// Checks on records and moves from outside

bool IsPlayableBoardState(const ShogiBoardState& state) {
    return ValidateBoardState(state) && HoldsOnePieceSet(state.squares, kSquareCount, state.hands);
}

bool IsPlayableMove(const Hv_board& board, const ShogiMove& move) {
    if (move.promote > 1 || move.to >= kSquareCount) return false;
    const CShogiPosition& p = board.position;
    // Read only after the range check on move.to, since the conversion needs a real square.
    const PieceCode target = p.At(ExternalToInternal(ExtSquare{move.to}));
    if (move.from >= kFromDrop) {
        // The tests run left to right, so HandOf sees only a hand type that exists; resignation
        // and other special codes stop at the first one.
        return move.from <= kFromLastDrop && move.promote == 0 && target == kEmpty &&
               p.HandOf(board.side, move.from - kFromDrop) > 0;
    }
    // Refuses the gap between the last square, 80, and the first drop code.
    if (move.from >= kSquareCount) return false;
    const PieceCode code = p.At(ExternalToInternal(ExtSquare{move.from}));
    if (!IsPieceCode(code) || PieceSide(code) != board.side) return false;
    if (target != kEmpty && (PieceSide(target) == board.side || PieceKind(target) == kKing)) {
        return false;
    }
    return !move.promote || CanPromoteKind(PieceKind(code));
}

// ---------------------------------------------------------------------------
// The handle

Hv_board::Hv_board() : startSide(-1), side(-1), ply(0) {
    std::memset(&startPosition, 0, sizeof startPosition);
    std::memset(&position, 0, sizeof position);
}

Hv_result Hv_board::Init(ShogiHandicap handicap) {
    // SetupHandicap rejects a bad code before writing anything, so a failed Init keeps the running
    // game.
    if (startPosition.SetupHandicap(handicap) != 0) return Hv_bad_argument;
    history.Resize(0);
    repetition.Clear();
    position = startPosition;
    startSide = side = HandicapFirstSide(handicap);
    ply = 0;
    return Hv_ok;
}

Hv_result Hv_board::SetState(const ShogiBoardState& state) {
    if (!IsPlayableBoardState(state)) return Hv_bad_argument;
    u8 walled[kBoardSize];
    std::memset(walled, kWall, sizeof walled);
    // Only the 81 playing squares are overwritten; the cells around them stay kWall.
    for (int i = 0; i < kSquareCount; ++i) walled[BoardIndex(NthSquare(i))] = state.squares[i];
    position.SetFromBoard(walled, state.hands[kSente], state.hands[kGote]);
    history.Resize(0);
    repetition.Clear();
    startPosition = position;
    startSide = side = state.side;
    ply = 0;
    return Hv_ok;
}

void Hv_board::GetState(ShogiBoardState& state) const {
    for (int i = 0; i < kSquareCount; ++i) state.squares[i] = position.At(NthSquare(i));
    for (int s = 0; s < 2; ++s) UnpackHands(position.hands[s][0], position.hands[s][1], state.hands[s]);
    state.side = side;
    state.ply = ply;
}

i32 Hv_board::GetHistory(ShogiMove* out, i32 first, i32 last) const {
    // Clamped to the count rather than to ply, so moves taken back can still be read. A range that
    // is empty after clamping gives 0.
    if (last > history.Count()) last = history.Count();
    if (first < 0) first = 0;
    i32 n = 0;
    for (i32 i = first; i < last; ++i) ConvertMoveToExternal(out[n++], history[i].move);
    return n;
}

i32 Hv_board::GetCandidates(ShogiMove* out, i32 max, bool checksOnly) const {
    ShogiMoveEntry moves[kMaxMoves];
    const i32 n = checksOnly ? position.GenerateChecks(side, moves)
                             : position.GenerateLegalMoves(side, moves);
    i32 written = 0;
    for (; written < n && written < max; ++written) ConvertMoveToExternal(out[written], moves[written].move);
    return written;
}

Hv_result Hv_board::IsValidCandidate(const ShogiMove& move, bool checksOnly) const {
    // A resignation passes in both modes, even when only checks are asked for.
    if (move.from == kFromResign) return Hv_ok;
    ShogiMoveEntry moves[kMaxMoves];
    const i32 n = checksOnly ? position.GenerateChecks(side, moves)
                             : position.GenerateLegalMoves(side, moves);
    for (i32 i = 0; i < n; ++i) {
        ShogiMove candidate;
        ConvertMoveToExternal(candidate, moves[i].move);
        if (candidate.from == move.from && candidate.to == move.to &&
            candidate.promote == move.promote) {
            return Hv_ok;
        }
    }
    return Hv_not_found;
}

// Everything that can fail happens before the position changes: the
// history's room and the repetition node are secured first.
Hv_result Hv_board::Update(const ShogiMove& move) {
    if (move.from == kFromResign) return Hv_game_over;
    if (!IsPlayableMove(*this, move)) return Hv_bad_argument;
    // With the room reserved here, the Resize after DoMove cannot fail.
    if (!history.Reserve(ply + 1)) return Hv_out_of_memory;
    // Records the position before the move, with the side about to play.
    if (!repetition.Add(position, side, position.hash)) return Hv_out_of_memory;
    ShogiInternalMove m = {};
    ConvertMoveToInternal(m, move);
    ShogiUndoInfo undo;
    position.DoMove(side, m, undo);
    // Cuts off moves taken back: after five moves and two undos ply is 3, so the next move sets
    // the count to 4 and the old fifth entry is gone.
    history.Resize(ply + 1);
    history[ply] = ShogiHistoryEntry{m, side, undo, 0, 0};
    side ^= 1;
    ++ply;
    return Hv_ok;
}

// The position before the move leaves the repetition table too, so that a
// position taken back is never scored as a repetition.
Hv_result Hv_board::Undo() {
    if (ply == 0) return Hv_not_found;
    // Side and ply step back first, so that history[ply] is the last move played and side is the
    // one that played it.
    side ^= 1;
    --ply;
    position.UndoMove(side, history[ply].undo);
    repetition.RemoveNewest();
    return Hv_ok;
}
