/*
 * Turns the game held by a board handle into text, working on copies so that the handle stays
 * unchanged. SaveHistory feeds the start position and the played entries to a KIF exporter, which
 * keeps its own position and writes the file at the end. FormatKifuElements has ReplayTo rebuild
 * the position before the first wanted entry, then alternates between formatting an entry and
 * playing it.
 */
#include "interface/kif_record.h"

#include <cstring>

#include "kif/kif_writer.h"
#include "kif/notation.h"

Hv_result SaveHistory(const Hv_board& board, const char* path, i32 flags) {
    if (flags != 0 || !path || !*path) return Hv_bad_argument;
    u8 hands[2][kHandTypes];
    for (int s = 0; s < 2; ++s) {
        UnpackHands(board.startPosition.hands[s][0], board.startPosition.hands[s][1], hands[s]);
    }
    CShogiExporterKIF kif;
    Hv_result result = Hv_ok;
    if (kif.Begin(0, board.startPosition.board, hands[kSente], hands[kGote]) != 0) {
        // Begin returns -1 for an unnameable set-up and for exhausted memory alike; the text's
        // failed flag tells them apart.
        result = kif.Text().Failed() ? Hv_out_of_memory : Hv_file_error;
    }
    // The record names only the set-up, and a reader takes its first move
    // to be that set-up's first player's.
    if (result == Hv_ok &&
        HandicapFirstSide(RecognizeSetup(board.startPosition)) != board.startSide) {
        result = Hv_file_error;
    }
    for (i32 i = 0; result == Hv_ok && i < board.ply; ++i) {
        const ShogiHistoryEntry& entry = board.history[i];
        if (kif.AddMove(i, entry.side, entry.move, entry.seconds, 0) != 0) {
            result = kif.Text().Failed() ? Hv_out_of_memory : Hv_file_error;
        }
    }
    if (result == Hv_ok && kif.Save(path) != 0) result = Hv_file_error;
    return result;
}

namespace {

// A copy of the game at history index first: replayed from whichever of the
// start and the current position is nearer, forward with the entries' moves
// or backward with their undo records.
struct Replay {
    CShogiPosition position;
    int side;
};

void ReplayTo(const Hv_board& board, i32 first, Replay& replay) {
    i32 index;
    // With ply 100, first 30 takes 30 moves forward from the start and first 70 takes 30 undos
    // from the current position. A first beyond ply, among moves taken back, runs forward from the
    // current position.
    if (first < board.ply / 2) {
        replay.position = board.startPosition;
        replay.side = board.startSide;
        index = 0;
    } else {
        replay.position = board.position;
        replay.side = board.side;
        index = board.ply;
    }
    ShogiUndoInfo undo;
    for (; index < first; ++index) {
        replay.position.DoMove(replay.side, board.history[index].move, undo);
        replay.side ^= 1;
    }
    for (; index > first; --index) {
        // The side flips before the undo, since entry index - 1 was played by the opponent of the
        // side now to move.
        replay.side ^= 1;
        replay.position.UndoMove(replay.side, board.history[index - 1].undo);
    }
}

}  // namespace

Hv_result FormatKifuElements(const Hv_board& board, char* buffer, i32 size, i32* bytes,
                             i32* lines, i32 first, i32 last) {
    i32 localBytes, localLines;
    if (!bytes) bytes = &localBytes;
    if (!lines) lines = &localLines;
    *bytes = 0;
    *lines = 0;
    if (!buffer || size < 2) return Hv_bad_argument;
    buffer[0] = '\0';
    if (first < 0) first = 0;
    if (last > board.history.Count()) last = board.history.Count();
    // Nothing to write: no entry beyond the history is ever replayed.
    if (first >= last) return Hv_ok;

    Replay replay;
    ReplayTo(board, first, replay);
    // One byte is held back for the closing NUL. Size 10 leaves room 9: an 8-byte text and its
    // line feed just fit, a 9-byte text ends the listing.
    i32 room = size - 1, written = 0;
    for (i32 index = first; index < last; ++index) {
        const ShogiHistoryEntry& entry = board.history[index];
        // Looked up in the history even when index equals first, so a listing that starts mid-game
        // still recognises a move to the same square.
        const ShogiInternalMove* previous = index > 0 ? &board.history[index - 1].move : nullptr;
        char text[kMoveTextSize];
        if (!FormatMoveText(text, replay.position, replay.side, entry.move, previous,
                            kNotationAll)) {
            break;
        }
        const i32 length = static_cast<i32>(std::strlen(text));
        if (room < length + 1) break;
        std::memcpy(buffer + written, text, static_cast<size_t>(length));
        buffer[written + length] = '\n';
        written += length + 1;
        room -= length + 1;
        ++*lines;
        ShogiUndoInfo undo;
        // Played after formatting, because the notation is worked out from the position before the
        // move.
        replay.position.DoMove(replay.side, entry.move, undo);
        replay.side ^= 1;
    }
    buffer[written] = '\0';
    *bytes = written;
    return Hv_ok;
}
