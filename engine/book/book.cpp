/*
 * Reads an opening book made of an index block (position keys and record offsets) and a data block
 * (position records, each followed by its moves), held in one file or two. Open loads the whole
 * index into memory; records and moves are read from the data file at each lookup. Lookup turns
 * the position to Sente's view, finds its entry by key and then by full comparison, reads the
 * moves and turns them back. Close writes the index back for a writable book before it frees the
 * arrays.
 */
#include "book/book.h"

#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

// ---------------------------------------------------------------------------
// File access

namespace {

// The book is read through long file offsets; anything larger is no book.
constexpr u64 kMaxBookFileSize = 0x7FFFFFFF;
constexpr int kKeyChunk = 256;
// The move count of a record is one byte, so at most 255 moves are read, in no more than 8 chunks.
constexpr int kMoveChunk = 32;

// Builds the value byte by byte, lowest first, so neither host byte order nor alignment matters:
// 2C 01 00 00 gives 300.
u32 ReadU32(const u8* p) {
    return u32{p[0]} | u32{p[1]} << 8 | u32{p[2]} << 16 | u32{p[3]} << 24;
}
u32 ReadU16(const u8* p) {
    return u32{p[0]} | u32{p[1]} << 8;
}
void WriteU32(u8* p, u32 v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(v >> (8 * i));
}

// The offset check keeps the cast in range where long has 32 bits. A short read counts as failure.
bool ReadAt(std::FILE* file, u64 offset, void* buffer, size_t size) {
    if (offset > kMaxBookFileSize) return false;
    if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return false;
    return std::fread(buffer, 1, size, file) == size;
}

// Success only means that the stream took the bytes; callers flush to learn whether they were
// written out. The file position is left behind the data, where WriteIndex carries on.
bool WriteAt(std::FILE* file, u64 offset, const void* buffer, size_t size) {
    if (offset > kMaxBookFileSize) return false;
    if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return false;
    return std::fwrite(buffer, 1, size, file) == size;
}

// Leaves the stream at its end, so a seek must come before the next read.
bool FileSize(std::FILE* file, u64& size) {
    if (std::fseek(file, 0, SEEK_END) != 0) return false;
    const long end = std::ftell(file);
    if (end < 0) return false;
    size = static_cast<u64>(end);
    return size <= kMaxBookFileSize;
}

// A pipe or device in place of a book file would block the reader in open,
// or feed it without end: only regular files are opened. false also when
// nothing is there.
bool IsRegularFile(const char* path) {
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

// Counts directories, pipes and devices too, so OpenFile creates a book only where it finds
// nothing at the path.
bool Exists(const char* path) {
    struct stat info;
    return stat(path, &info) == 0;
}

// Taking the array by reference makes sizeof yield its 8 bytes, not the size of a pointer.
bool HasMagic(const u8* mark, const u8 (&magic)[8]) {
    return std::memcmp(mark, magic, sizeof magic) == 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Opening and closing

CShogiPatternBook::CShogiPatternBook()
    : writable_(0), index_(nullptr), data_(nullptr), count_(0), indexBase_(0), dataBase_(0),
      dataEnd_(0) {}

// The result of Close is lost here; a caller that must know whether the index was written calls
// Close itself.
CShogiPatternBook::~CShogiPatternBook() {
    Close();
}

// The block starts at offset 0 with its header, or it was appended to other
// data and the footer at the end of the file gives its length.
bool CShogiPatternBook::OpenFile(const char* path, bool writable, u32 freshFlags,
                                 std::FILE*& file, Block& block) {
    // "r+b" keeps the contents of an existing book. The stream is stored in the caller's member
    // even when a later check fails, and Open then releases it through Close.
    file = IsRegularFile(path) ? std::fopen(path, writable ? "r+b" : "rb") : nullptr;
    u8 mark[kBookMarkSize];
    if (!file && writable && !Exists(path)) {
        file = std::fopen(path, "w+b");
        if (!file) return false;
        std::memcpy(mark, kBookHeaderMagic, sizeof kBookHeaderMagic);
        WriteU32(mark + 8, freshFlags);
        // A fresh block ends right behind its header and has no entry count yet; the last field
        // tells ReadIndex not to look for one.
        block = Block{freshFlags, 0, kBookMarkSize, true};
        return WriteAt(file, 0, mark, sizeof mark) && std::fflush(file) == 0;
    }
    if (!file) return false;
    u64 size;
    if (!FileSize(file, size) || size < kBookMarkSize) return false;
    if (!ReadAt(file, 0, mark, sizeof mark)) return false;
    if (HasMagic(mark, kBookHeaderMagic)) {
        block = Block{ReadU32(mark + 8), 0, static_cast<u32>(size), false};
        return true;
    }
    if (!ReadAt(file, size - kBookMarkSize, mark, sizeof mark)) return false;
    if (!HasMagic(mark, kBookFooterMagic)) return false;
    const u64 length = ReadU32(mark + 8);
    // The length covers header and footer, hence at least two marks. In a file of 1000 bytes, a
    // length of 300 puts the base at 700.
    if (length < 2 * kBookMarkSize || length > size) return false;
    const u64 base = size - length;
    if (!ReadAt(file, base, mark, sizeof mark) || !HasMagic(mark, kBookHeaderMagic)) return false;
    block = Block{ReadU32(mark + 8), static_cast<u32>(base), static_cast<u32>(size - kBookMarkSize),
                false};
    return true;
}

// The entry count must fit the block it is read from, so a corrupted count
// can neither make the book allocate more than the file holds nor read
// past it.
bool CShogiPatternBook::ReadIndex(std::FILE* file, const Block& block) {
    if (block.fresh) return true;
    const u64 start = u64{block.base} + kBookMarkSize;
    if (block.end < start + 4) return false;
    u8 word[4];
    if (!ReadAt(file, start, word, sizeof word)) return false;
    const u64 n = ReadU32(word);
    // An entry takes 8 bytes of key and 4 of offset: 100 bytes behind the count allow at most 8
    // entries.
    if (n > (block.end - start - 4) / 12) return false;
    const i32 count = static_cast<i32>(n);
    if (!keys_.Reserve(count) || !offsets_.Reserve(count)) return false;

    u8 chunk[kKeyChunk * 8];
    // The only seek: all keys come first and all offsets follow, so both loops read straight on.
    if (std::fseek(file, static_cast<long>(start + 4), SEEK_SET) != 0) return false;
    for (i32 done = 0; done < count;) {
        const i32 k = count - done < kKeyChunk ? count - done : kKeyChunk;
        if (std::fread(chunk, 8, static_cast<size_t>(k), file) != static_cast<size_t>(k)) return false;
        for (i32 i = 0; i < k; ++i) {
            keys_[done + i] = u64{ReadU32(chunk + 8 * i + 4)} << 32 | ReadU32(chunk + 8 * i);
        }
        done += k;
    }
    for (i32 done = 0; done < count;) {
        const i32 k = count - done < kKeyChunk ? count - done : kKeyChunk;
        if (std::fread(chunk, 4, static_cast<size_t>(k), file) != static_cast<size_t>(k)) return false;
        for (i32 i = 0; i < k; ++i) offsets_[done + i] = ReadU32(chunk + 4 * i);
        done += k;
    }
    // Reserved above: neither can fail.
    keys_.Resize(count);
    offsets_.Resize(count);
    // Set last, so an index that fails halfway leaves a count of 0.
    count_ = count;
    return true;
}

// Writes the layout ReadIndex expects: count, all keys with the low word first, then all offsets.
// The header in front stays untouched.
bool CShogiPatternBook::WriteIndex() {
    u8 word[8];
    WriteU32(word, static_cast<u32>(count_));
    bool ok = WriteAt(index_, u64{indexBase_} + kBookMarkSize, word, 4);
    for (i32 i = 0; ok && i < count_; ++i) {
        WriteU32(word, static_cast<u32>(keys_[i]));
        WriteU32(word + 4, static_cast<u32>(keys_[i] >> 32));
        ok = std::fwrite(word, 1, 8, index_) == 8;
    }
    for (i32 i = 0; ok && i < count_; ++i) {
        WriteU32(word, offsets_[i]);
        ok = std::fwrite(word, 1, 4, index_) == 4;
    }
    return ok && std::fflush(index_) == 0;
}

bool CShogiPatternBook::Open(const char* indexPath, const char* dataPath, bool writable) {
    Close();
    if (!indexPath || !dataPath) return false;
    Block index{}, data{};
    bool ok = OpenFile(indexPath, writable, kBookHoldsIndex, index_, index) &&
              (index.flags & kBookHoldsIndex) && ReadIndex(index_, index);
    // One file may hold both blocks. The stream is then shared and the data path is not opened.
    if (ok && (index.flags & kBookHoldsData)) {
        data_ = index_;
        data = index;
    } else if (ok) {
        ok = OpenFile(dataPath, writable, kBookHoldsData, data_, data) && (data.flags & kBookHoldsData);
    }
    if (!ok) {
        // Nothing was read that could be written back.
        writable_ = 0;
        Close();
        return false;
    }
    // Set only once both blocks are open, so the Close of a failed Open never writes an index.
    writable_ = writable ? 1 : 0;
    indexBase_ = index.base;
    dataBase_ = data.base;
    dataEnd_ = data.end;
    return true;
}

bool CShogiPatternBook::Close() {
    bool ok = true;
    if (index_ && writable_) ok = WriteIndex();
    // A shared stream must be closed only once, through index_.
    if (data_ && data_ != index_ && std::fclose(data_) != 0) ok = false;
    if (index_ && std::fclose(index_) != 0) ok = false;
    // A read-only book has nothing to lose in a failed close, so only a writable one reports it.
    if (!writable_) ok = true;
    index_ = data_ = nullptr;
    keys_.Free();
    offsets_.Free();
    count_ = 0;
    writable_ = 0;
    indexBase_ = dataBase_ = dataEnd_ = 0;
    return ok;
}

// ---------------------------------------------------------------------------
// Lookup

// Keys are sorted in descending order; equal keys (the same board with
// other hands, or a collision) lie side by side.
i32 CShogiPatternBook::FindPosition(const u8 squares[kSquareCount], const u32 hands[4], u64 key,
                                    int& moves) {
    // With keys 90, 70, 50, 30 and key 30, mid goes 1, 2, 3: each larger key moves lo up.
    i32 lo = 0, hi = count_ - 1, hit = -1;
    while (lo <= hi) {
        const i32 mid = lo + (hi - lo) / 2;
        const u64 k = keys_[mid];
        if (k == key) {
            hit = mid;
            break;
        }
        if (k > key) lo = mid + 1;
        else hi = mid - 1;
    }
    if (hit < 0) return -1;
    // The search may hit any entry of a run of equal keys, so the run is widened both ways before
    // comparing.
    i32 first = hit, last = hit;
    while (first > 0 && keys_[first - 1] == key) --first;
    while (last + 1 < count_ && keys_[last + 1] == key) ++last;

    for (i32 e = first; e <= last; ++e) {
        const u64 at = u64{dataBase_} + offsets_[e];
        if (at + kBookRecordSize > dataEnd_) continue;  // points outside the data: skipped
        u8 record[kBookRecordSize];
        // A failed read ends the lookup, whereas a record that merely differs lets the next one be
        // tried.
        if (!ReadAt(data_, at, record, sizeof record)) return -1;
        if (std::memcmp(record, squares, kSquareCount) != 0) continue;
        // Behind the squares come the hands, a 16-bit and a 32-bit word for each side, at 81, 83,
        // 87 and 89; the move count follows at 93.
        if (ReadU16(record + 81) != hands[0] || ReadU32(record + 83) != hands[1] ||
            ReadU16(record + 87) != hands[2] || ReadU32(record + 89) != hands[3]) {
            continue;
        }
        moves = record[93];
        return e;
    }
    return -1;
}

namespace {

// A drop has a code from kFromDrop to kFromLastDrop in place of an origin square and cannot
// promote.
bool IsBookMove(u8 from, u8 to, u8 promote) {
    if (!IsBoardSquare(to) || promote > 1) return false;
    if (from >= kFromDrop) return from <= kFromLastDrop && promote == 0;
    return IsBoardSquare(from);
}

}  // namespace

// Moves lie directly behind their record. Invalid ones are skipped without taking a slot, so the
// result can be smaller than the stored count. A read failure returns 0 even if earlier chunks
// already filled part of the list.
int CShogiPatternBook::ReadMoves(i32 entry, int moves, ShogiScoredMove* list, int max) {
    const u64 first = u64{dataBase_} + offsets_[entry] + kBookRecordSize;
    // A move count that runs past the data is a damaged record.
    if (first + u64{kBookMoveSize} * static_cast<u64>(moves) > dataEnd_) return 0;
    if (std::fseek(data_, static_cast<long>(first), SEEK_SET) != 0) return 0;
    u8 chunk[kMoveChunk * kBookMoveSize];
    int n = 0;
    for (int done = 0; done < moves;) {
        const int k = moves - done < kMoveChunk ? moves - done : kMoveChunk;
        if (std::fread(chunk, kBookMoveSize, static_cast<size_t>(k), data_) != static_cast<size_t>(k)) {
            return 0;
        }
        for (int i = 0; i < k && n < max; ++i) {
            const u8* m = chunk + kBookMoveSize * i;
            if (!IsBookMove(m[0], m[1], m[2])) continue;
            ShogiScoredMove& out = list[n++];
            out.move = ShogiInternalMove{m[0], m[1], m[2], 0};
            // The cast brings back negative scores: FF FF FF FF becomes -1.
            out.score = static_cast<i32>(ReadU32(m + 4));
            out.depth = static_cast<i32>(ReadU32(m + 8));
        }
        done += k;
    }
    return n;
}

int CShogiPatternBook::Lookup(int side, const CShogiPosition& position, ShogiScoredMove* list,
                              int max) {
    if (!index_ || count_ == 0 || !list || max <= 0) return 0;
    CShogiPosition flipped;
    const CShogiPosition* p = &position;
    // Entries are matched from Sente's view, so a Gote position is flipped first and one record
    // serves both sides.
    if (side == kGote) {
        position.Flip(flipped);
        p = &flipped;
    }
    u8 squares[kSquareCount];
    for (int i = 0; i < kSquareCount; ++i) squares[i] = p->At(NthSquare(i));
    const u32 hands[4] = {p->hands[kSente][0], p->hands[kSente][1], p->hands[kGote][0],
                          p->hands[kGote][1]};
    int moves = 0;
    // The key covers the board alone, so positions differing only in hands share it; FindPosition
    // tells them apart.
    const i32 entry = FindPosition(squares, hands, ComputeHash(p->board), moves);
    if (entry < 0) return 0;
    const int n = ReadMoves(entry, moves, list, max < kMaxBookMoves ? max : kMaxBookMoves);
    if (side == kGote) {
        for (int i = 0; i < n; ++i) {
            ShogiInternalMove& m = list[i].move;
            // Drop codes are not squares and must stay as they are; only the target is rotated for
            // them.
            if (m.from < kFromDrop) m.from = static_cast<u8>(RotateSquare(m.From()));
            m.to = static_cast<u8>(RotateSquare(m.To()));
        }
    }
    return n;
}
