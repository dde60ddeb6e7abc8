// Builds the opening book files from a text file of opening lines: every
// line is replayed with the engine's own move generation, each move must be
// legal, and each position reached before a move is stored with that move,
// seen from the side to move (a gote-to-move position turned around).
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "position.h"

class CShogiBookBuilder {
public:
    // One opening line as read: where it was written and its moves.
    struct Line {
        std::string where;  // "file:line"
        int setup;
        int weight;
        std::vector<ShogiInternalMove> moves;
    };

    // Reads opening lines; text is named file in messages. False at the
    // first fault, with Error() saying "file:line: what".
    bool AddText(const std::string& file, const std::string& text);
    bool AddFile(const std::string& path);

    // Writes both files (through temporary files, so that a failed run
    // leaves no half-written book). False with Error() on failure.
    bool Write(const std::string& indexPath, const std::string& dataPath);
    // Reads the written files back with the engine's book and checks that
    // every line's every move is found with its position and is legal.
    bool Verify(const std::string& indexPath, const std::string& dataPath);

    const std::string& Error() const { return error_; }
    const std::vector<Line>& Lines() const { return lines_; }
    int PositionCount() const { return static_cast<int>(records_.size()); }
    int MoveCount() const;
    int LineCount(int setup) const;

private:
    // The first 93 bytes of a position record: squares and both hands.
    using RecordKey = std::array<u8, 93>;
    struct BookMove {
        ShogiInternalMove move;
        i32 weight;
        i32 lines;  // how many opening lines play it: the record's second value
    };
    struct Record {
        RecordKey position;
        u64 key;
        std::vector<BookMove> moves;
    };

    bool ParseLine(const std::string& where, const std::string& text);
    bool ParseMoves(const std::string& where, const std::vector<std::string>& words, size_t first,
                    int depth, std::vector<std::string>& out);
    bool PlayLine(const Line& line);
    void Store(const CShogiPosition& position, int side, const ShogiInternalMove& move, int weight);
    bool Fail(const std::string& where, const std::string& what);

    std::string error_;
    int setup_ = -1;
    std::map<std::string, std::vector<std::string>> defs_;
    std::vector<Line> lines_;
    std::vector<Record> records_;
    std::map<RecordKey, size_t> recordIndex_;
};

// Move text of the opening lines: "7g7f" (file digit, rank letter a..i for
// ranks 一..九, twice), "+" after it to promote, "P*5e" for a drop.
bool ParseBookMove(const std::string& text, ShogiInternalMove& move);
std::string BookMoveText(const ShogiInternalMove& move);
