// The opening book: patindex.dat, a sorted index of position keys, and
// patdata.dat, the positions with their moves. Only positions with sente to
// move are stored; a gote-to-move position is looked up turned around and
// its moves are turned back.
//
// Both files come from outside and are read defensively: a file that is
// truncated, corrupted or oversized leaves the book empty or costs only the
// damaged record, never a read outside the file or an allocation that the
// file's size does not justify.
#pragma once

#include <cstdio>

#include "growable_array.h"
#include "position.h"

// Where the thinker finds the book, relative to the working directory.
constexpr char kBookDirectory[] = "halvexa/";
constexpr char kBookIndexFile[] = "patindex.dat";
constexpr char kBookDataFile[] = "patdata.dat";

// File layout.
constexpr u8 kBookHeaderMagic[8] = {0x1A, 0xB2, 0x47, 0xE3, 0x72, 0x05, 0x1E, 0x93};
constexpr u8 kBookFooterMagic[8] = {0x1A, 0x4F, 0xF1, 0x3D, 0xD2, 0xB5, 0x79, 0xCE};
constexpr u32 kBookHoldsIndex = 1;  // header flag bits
constexpr u32 kBookHoldsData = 2;
constexpr int kBookMarkSize = 12;  // header and footer: magic, then a u32
constexpr int kBookRecordSize = 94;
constexpr int kBookMoveSize = 12;
// The record's move count is one byte.
constexpr int kMaxBookMoves = 255;

// A book move is kept in a search list entry: score holds the move's weight
// and depth its second value, so that the list can be shuffled like any
// other (ShuffleMoves).
inline i32 BookWeight(const ShogiScoredMove& m) { return m.score; }
inline i32 BookSecondValue(const ShogiScoredMove& m) { return m.depth; }

class CShogiPatternBook {
public:
    CShogiPatternBook();
    ~CShogiPatternBook();
    CShogiPatternBook(const CShogiPatternBook&) = delete;
    CShogiPatternBook& operator=(const CShogiPatternBook&) = delete;

    // Closes what is open, then opens both files read-only and reads the
    // index. A file whose block holds both the index and the records serves
    // as index and data file at once (its index is read too; dataPath is
    // then not opened).
    // False, with the book empty, when either file is missing or malformed.
    // With writable set, the files are opened for update and a missing file
    // is created with a fresh header; Close then writes the index back.
    // A path that is not a regular file (a pipe, a device) is no book.
    bool Open(const char* indexPath, const char* dataPath, bool writable);
    // False when the index could not be written back (writable books only).
    bool Close();
    bool IsOpen() const { return index_ != nullptr; }
    i32 Count() const { return count_; }

    // The book moves of position with side to move, in file order, at most
    // max of them (kMaxBookMoves is always enough); 0 when the book does
    // not know the position or its record cannot be read whole. Moves that
    // name no square are left out; legality is not asked (KeepLegalBookMoves).
    int Lookup(int side, const CShogiPosition& position, ShogiScoredMove* list, int max);

private:
    struct Block {
        u32 flags;
        u32 base;  // offset of the block's header in its file
        u32 end;   // end of the block: the footer or the end of the file
        bool fresh;  // just created: nothing to read yet
    };
    bool OpenFile(const char* path, bool writable, u32 freshFlags, std::FILE*& file, Block& block);
    bool ReadIndex(std::FILE* file, const Block& block);
    bool WriteIndex();
    // Index entry of the record of this board and hands, or -1; the record's
    // move count in moves.
    i32 FindPosition(const u8 squares[kSquareCount], const u32 hands[4], u64 key, int& moves);
    int ReadMoves(i32 entry, int moves, ShogiScoredMove* list, int max);

    u8 writable_;
    std::FILE* index_;
    std::FILE* data_;
    i32 count_;
    CShogiGrowableArray<u64> keys_;
    CShogiGrowableArray<u32> offsets_;
    u32 indexBase_;
    u32 dataBase_;
    u32 dataEnd_;
};

// Choosing among the book moves. A thinker looks the position up, keeps
// the legal moves (the files come from outside), then either picks one to
// play or lists them as hints.

// Keeps, in order and in place, the n book moves that are legal for side in
// position; returns how many are kept.
int KeepLegalBookMoves(const CShogiPosition& position, int side, ShogiScoredMove* list, int n);

// Shuffles the list, then takes the first move whose weight beats every
// earlier one, so that moves of equal weight are chosen at random. False
// for an empty list.
bool PickBookMove(CShogiRandom& random, ShogiScoredMove* list, int n, ShogiInternalMove& move);

// The hint list: in list order the moves of weight -1 and more, converted
// for the interface, each (from, to, promote) once, at most max of them.
int ListBookHints(const ShogiScoredMove* list, int n, ShogiMove* out, int max);

// Weight below which a book move is played but never shown as a hint.
constexpr i32 kLowestHintWeight = -1;
