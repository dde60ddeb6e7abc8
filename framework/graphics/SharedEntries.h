#pragma once
// What the texture and the effect registries share: entries found by exact
// name and counted by references, the device object released and the entry
// freed with the last one.
#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <vector>

namespace SharedEntries {

// The registered entry of exactly this name with its count raised, or null.
template <typename Entry>
Entry* Share(std::vector<Entry*>& registry, const wchar_t* name) {
    for (Entry* entry : registry) {
        if (std::wcscmp(entry->Name, name) == 0) {
            ++entry->ReferenceCount;
            return entry;
        }
    }
    return nullptr;
}

// Lowers the count; at 0 releases the device object and nulls it.
template <typename Object>
void LowerCount(uint32_t& count, Object*& object) {
    if (count > 0) {
        --count;
    }
    if (count == 0 && object != nullptr) {
        object->Release();
        object = nullptr;
    }
}

// The handle's reference goes; with the last one the entry leaves the
// registry and is freed, and the handle becomes empty.
template <typename Entry>
void Drop(std::vector<Entry*>& registry, Entry*& handleEntry) {
    handleEntry->Release();
    if (handleEntry->ReferenceCount > 0) {
        return;
    }
    registry.erase(std::remove(registry.begin(), registry.end(), handleEntry), registry.end());
    delete handleEntry;
    handleEntry = nullptr;
}

}  // namespace SharedEntries
