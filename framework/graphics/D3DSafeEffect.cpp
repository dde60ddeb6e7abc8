#include "graphics/D3DSafeEffect.h"

#include <algorithm>
#include <cwchar>

#include "graphics/DirectX9.h"
#include "graphics/FailureMessage.h"

namespace {

std::vector<D3DSafeEffectEntry*>& Registry() {
    static std::vector<D3DSafeEffectEntry*> registry;
    return registry;
}

}  // namespace

D3DSafeEffectEntry::D3DSafeEffectEntry() : Effect(nullptr), Name(), ReferenceCount(1) {}

void D3DSafeEffectEntry::Release() {
    if (ReferenceCount > 0) {
        --ReferenceCount;
    }
    if (ReferenceCount == 0 && Effect != nullptr) {
        Effect->Release();
        Effect = nullptr;
    }
}

D3DSafeEffect::D3DSafeEffect() : Entry(nullptr) {}

void D3DSafeEffect::CreateEffect(const wchar_t* path) {
    auto& registry = Registry();
    for (D3DSafeEffectEntry* entry : registry) {
        if (std::wcscmp(entry->Name, path) == 0) {
            ++entry->ReferenceCount;
            Entry = entry;
            return;
        }
    }
    IDirect3DDevice9* device = DirectX9::GetDevice();
    D3DSafeEffectEntry* entry = new D3DSafeEffectEntry();
    if (std::wcslen(path) >= D3DSafeEffectEntry::NAME_LENGTH || device == nullptr ||
        FAILED(D3DXCreateEffectFromFileW(device, path, nullptr, nullptr, 0, nullptr, &entry->Effect, nullptr))) {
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
    Entry->Release();
    if (Entry->ReferenceCount > 0) {
        return;
    }
    auto& registry = Registry();
    registry.erase(std::remove(registry.begin(), registry.end(), Entry), registry.end());
    delete Entry;
    Entry = nullptr;
}

ID3DXEffect* D3DSafeEffect::GetEffect() const {
    return Entry != nullptr ? Entry->Effect : nullptr;
}

const std::vector<D3DSafeEffectEntry*>& D3DSafeEffect::Entries() {
    return Registry();
}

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
