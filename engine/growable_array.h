// A growable array of plain values {items, count, capacity}, resized with
// realloc: growing sets the capacity to capacity × 2 + 1 until it reaches
// the count asked for. Items beyond the count keep their contents, so a
// value taken off stays readable until it is overwritten. Running out of
// memory is a result, never a throw: the array is then as it was.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "types.h"

template <typename T>
class CShogiGrowableArray {
public:
    CShogiGrowableArray() = default;
    ~CShogiGrowableArray() { std::free(items_); }
    CShogiGrowableArray(const CShogiGrowableArray&) = delete;
    CShogiGrowableArray& operator=(const CShogiGrowableArray&) = delete;

    // Room for n items; false, with nothing changed, when realloc fails.
    bool Reserve(i32 n) {
        if (n <= capacity_) return true;
        u64 grown = static_cast<u64>(capacity_);
        while (grown < static_cast<u64>(n)) grown = grown * 2 + 1;
        // From 0 the capacities are 2^k - 1, so grown fits an i32; its bytes
        // may not fit a 32-bit size_t.
        if (grown > SIZE_MAX / sizeof(T)) return false;
        void* p = std::realloc(items_, static_cast<size_t>(grown) * sizeof(T));
        if (!p) return false;
        items_ = static_cast<T*>(p);
        capacity_ = static_cast<i32>(grown);
        return true;
    }
    // Sets the count, growing the storage as needed; false, with count and
    // storage as they were, for a negative count or when it cannot grow.
    bool Resize(i32 n) {
        if (n < 0 || !Reserve(n)) return false;
        count_ = n;
        return true;
    }
    // Gives the storage back; the array is empty.
    void Free() {
        std::free(items_);
        items_ = nullptr;
        count_ = capacity_ = 0;
    }

    T& operator[](i32 i) { return items_[i]; }
    const T& operator[](i32 i) const { return items_[i]; }
    T* Data() { return items_; }
    const T* Data() const { return items_; }
    i32 Count() const { return count_; }
    i32 Capacity() const { return capacity_; }

private:
    T* items_ = nullptr;
    i32 count_ = 0;
    i32 capacity_ = 0;
};
