// Opening-book files written byte by byte for the tests, independently of
// the book builder, so that the reader is checked against the layout itself.
#pragma once

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "book/book.h"
#include "position.h"

namespace book_bytes {

using Bytes = std::vector<u8>;

inline void U16(Bytes& b, u32 v) {
    b.push_back(static_cast<u8>(v));
    b.push_back(static_cast<u8>(v >> 8));
}
inline void U32(Bytes& b, u32 v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<u8>(v >> (8 * i)));
}
inline void Header(Bytes& b, u32 flags) {
    b.insert(b.end(), kBookHeaderMagic, kBookHeaderMagic + 8);
    U32(b, flags);
}
inline void Footer(Bytes& b, u32 length) {
    b.insert(b.end(), kBookFooterMagic, kBookFooterMagic + 8);
    U32(b, length);
}

struct RawMove {
    u8 from, to, promote;
    i32 weight, second;
};

// A position with sente to move, as the book stores it.
struct RawRecord {
    CShogiPosition position;
    std::vector<RawMove> moves;
    int movesClaimed = -1;  // the count byte, when it should lie
};

inline void Record(Bytes& b, const RawRecord& r) {
    for (int i = 0; i < kSquareCount; ++i) b.push_back(r.position.At(NthSquare(i)));
    U16(b, r.position.hands[kSente][0]);
    U32(b, r.position.hands[kSente][1]);
    U16(b, r.position.hands[kGote][0]);
    U32(b, r.position.hands[kGote][1]);
    b.push_back(static_cast<u8>(r.movesClaimed >= 0 ? r.movesClaimed : static_cast<int>(r.moves.size())));
    for (const RawMove& m : r.moves) {
        b.insert(b.end(), {m.from, m.to, m.promote, 0});
        U32(b, static_cast<u32>(m.weight));
        U32(b, static_cast<u32>(m.second));
    }
}

struct Entry {
    u64 key;
    u32 offset;
};

inline void IndexSection(Bytes& b, const std::vector<Entry>& entries) {
    U32(b, static_cast<u32>(entries.size()));
    for (const Entry& e : entries) {
        U32(b, static_cast<u32>(e.key));
        U32(b, static_cast<u32>(e.key >> 32));
    }
    for (const Entry& e : entries) U32(b, e.offset);
}

struct RawBook {
    Bytes index, data;
};

enum class Order { kDescending, kAscending };

// Both files with their headers at offset 0; the keys are the records' own
// unless a record's key is given.
inline RawBook MakeBook(const std::vector<RawRecord>& records, Order order = Order::kDescending) {
    RawBook book;
    Header(book.data, kBookHoldsData);
    std::vector<Entry> entries;
    for (const RawRecord& r : records) {
        entries.push_back(Entry{ComputeHash(r.position.board), static_cast<u32>(book.data.size())});
        Record(book.data, r);
    }
    std::stable_sort(entries.begin(), entries.end(), [order](const Entry& a, const Entry& b) {
        return order == Order::kDescending ? a.key > b.key : a.key < b.key;
    });
    Header(book.index, kBookHoldsIndex);
    IndexSection(book.index, entries);
    return book;
}

inline void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace book_bytes
