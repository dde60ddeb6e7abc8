/*
 * Keeps loaded effects in a registry, found by file name, whose entries the handles point to.
 * CreateEffect looks there first and loads only on a miss; Release gives the entry up through the
 * same registry. The two DirectX9 methods walk that list around a device reset.
 */
#include "graphics/D3DSafeEffect.h"

#include <cwchar>

#include "graphics/DirectX9.h"
#include "graphics/standins/EffectLoader.h"
#include "graphics/FailureMessage.h"
#include "graphics/SharedEntries.h"

namespace {

// Made before the entry point and so destroyed after GameMain, whose
// teardown gives back its last handles (a function-local static, first made
// after GameMain, would be gone by then).
std::vector<D3DSafeEffectEntry*> TheRegistry;

std::vector<D3DSafeEffectEntry*>& Registry() {
    return TheRegistry;
}

}  // namespace

D3DSafeEffectEntry::D3DSafeEffectEntry() : Effect(nullptr), Name(), ReferenceCount(1) {}

void D3DSafeEffectEntry::Release() {
    SharedEntries::LowerCount(ReferenceCount, Effect);
}

D3DSafeEffect::D3DSafeEffect() : Entry(nullptr) {}

void D3DSafeEffect::CreateEffect(const wchar_t* path) {
    auto& registry = Registry();
    // The old Entry is overwritten without being released, so a handle in use needs Release first.
    Entry = SharedEntries::Share(registry, path);
    if (Entry != nullptr) {
        return;
    }
    IDirect3DDevice9* device = DirectX9::GetDevice();
    D3DSafeEffectEntry* entry = new D3DSafeEffectEntry();
    // The length is tested before loading: Name holds at most 1031 characters plus the terminator.
    if (std::wcslen(path) >= D3DSafeEffectEntry::NAME_LENGTH || device == nullptr ||
        FAILED(EffectLoader::CreateFromFile(device, path, &entry->Effect))) {
        delete entry;
        Entry = nullptr;
        ThrowFormattedFailure(L"Failed D3DSafeEffect::CreateEffect D3DXCreateEffectFromFile[%ls]", path);
    }
    std::wcscpy(entry->Name, path);
    registry.push_back(entry);
    Entry = entry;
}

void D3DSafeEffect::Release() {
    if (Entry == nullptr) {
        return;
    }
    SharedEntries::Drop(Registry(), Entry);
}

ID3DXEffect* D3DSafeEffect::GetEffect() const {
    // The pointer is lent without AddRef, so the caller must not release it.
    return Entry != nullptr ? Entry->Effect : nullptr;
}

const std::vector<D3DSafeEffectEntry*>& D3DSafeEffect::Entries() {
    return Registry();
}

// Must run before the device is reset: default-pool resources still held by an effect make Reset
// fail.
void DirectX9::OnLostEffects() {
    for (D3DSafeEffectEntry* entry : Registry()) {
        if (entry->Effect != nullptr) {
            entry->Effect->OnLostDevice();
        }
    }
}

void DirectX9::OnResetEffects() {
    for (D3DSafeEffectEntry* entry : Registry()) {
        if (entry->Effect != nullptr) {
            entry->Effect->OnResetDevice();
        }
    }
}
