// Linked into the lifetime probes: memory given back is overwritten before it
// is freed, so that an object read after its end (a list already destroyed)
// shows garbage instead of passing for a live one.
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>

void* operator new(std::size_t size) {
    void* memory = std::malloc(size != 0 ? size : 1);
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
}

void operator delete(void* memory) noexcept {
    if (memory == nullptr) return;
    std::memset(memory, 0xDD, _msize(memory));
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    operator delete(memory);
}
