#include "graphics/D3DSafeTexture.h"

#include <cwchar>

#include <d3dx9.h>

#include "graphics/DirectX9.h"
#include "graphics/FailureMessage.h"
#include "graphics/SharedEntries.h"

namespace {

// Made before the entry point and so destroyed after GameMain, whose
// teardown gives back its last handles (a function-local static, first made
// after GameMain, would be gone by then).
std::vector<D3DSafeTextureEntry*> TheRegistry;

std::vector<D3DSafeTextureEntry*>& Registry() {
    return TheRegistry;
}

void ReleaseDefaultPlanes(void*) {
    D3DSafeTexture::OnLostDevice();
}

void RestorePlanesAndStages(void*) {
    D3DSafeTexture::OnResetDevice();
}

// Before the entry point, so that the registry's listener is in place before
// any holder's.
const bool RegisteredForResets =
    (DirectX9::AddResetListener(ReleaseDefaultPlanes, RestorePlanesAndStages, nullptr, DirectX9::ResetRank::Textures),
     true);

// Goes up with each plane made and never down, so freeing a texture does not make its name
// available again. The first is __PlaneTexture0.
uint32_t PlaneTextureCounter = 0;

bool FitsName(const wchar_t* path) {
    return std::wcslen(path) < D3DSafeTextureEntry::NAME_LENGTH;
}

// Reads the parameters from the entry, so the first creation and the one after a reset give the
// same kind of texture.
HRESULT MakePlane(D3DSafeTextureEntry* entry) {
    IDirect3DDevice9* device = DirectX9::GetDevice();
    if (device == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    return device->CreateTexture(entry->Width, entry->Height, entry->Levels, entry->Usage, entry->Format,
                                 entry->Pool, &entry->Texture, nullptr);
}

}  // namespace

// The count starts at 1 for the handle that creates the entry. IsPlane false keeps file textures
// out of the reset handling.
D3DSafeTextureEntry::D3DSafeTextureEntry()
    : Texture(nullptr), Name(), ReferenceCount(1), IsPlane(false), Width(0), Height(0), Levels(0), Usage(0),
      Format(D3DFMT_UNKNOWN), Pool(D3DPOOL_MANAGED) {}

void D3DSafeTextureEntry::Release() {
    SharedEntries::LowerCount(ReferenceCount, Texture);
}

D3DSafeTexture::D3DSafeTexture() : Entry(nullptr), Stage(-1) {}

void D3DSafeTexture::CreateTexture(const wchar_t* path) {
    auto& registry = Registry();
    Entry = SharedEntries::Share(registry, path);
    if (Entry != nullptr) {
        return;
    }
    // A name that does not fit the entry could never be found again by it.
    IDirect3DDevice9* device = DirectX9::GetDevice();
    D3DSafeTextureEntry* entry = new D3DSafeTextureEntry();
    if (!FitsName(path) || device == nullptr ||
        FAILED(D3DXCreateTextureFromFileW(device, path, &entry->Texture))) {
        delete entry;
        Entry = nullptr;
        ThrowFormattedFailure(L"Failed D3DSafeTexture::CreateTexture D3DXCreateTextureFromFile[%ls]", path);
    }
    std::wcscpy(entry->Name, path);
    registry.push_back(entry);
    Entry = entry;
}

void D3DSafeTexture::CreatePlaneTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                        D3DFORMAT format, D3DPOOL pool) {
    D3DSafeTextureEntry* entry = new D3DSafeTextureEntry();
    entry->IsPlane = true;
    entry->Width = width;
    entry->Height = height;
    entry->Levels = levels;
    entry->Usage = usage;
    entry->Format = format;
    entry->Pool = pool;
    if (FAILED(MakePlane(entry))) {
        delete entry;
        Entry = nullptr;
        throw L"FAILED D3DSafeTexture::CreateTexture CreateTexture";
    }
    std::swprintf(entry->Name, D3DSafeTextureEntry::NAME_LENGTH, L"__PlaneTexture%u", PlaneTextureCounter);
    ++PlaneTextureCounter;
    Registry().push_back(entry);
    Entry = entry;
}

void D3DSafeTexture::Release() {
    if (Entry == nullptr) {
        return;
    }
    if (Entry->ReferenceCount <= 1) {
        // No stage slot may keep an entry that is about to be freed, and the
        // device's own reference must go for the texture to be released.
        DirectX9::ForgetTextureEntry(Entry);
    }
    SharedEntries::Drop(Registry(), Entry);
}

IDirect3DTexture9* D3DSafeTexture::GetTexture() const {
    return Entry != nullptr ? Entry->Texture : nullptr;
}

const std::vector<D3DSafeTextureEntry*>& D3DSafeTexture::Entries() {
    return Registry();
}

void D3DSafeTexture::OnLostDevice() {
    IDirect3DDevice9* device = DirectX9::GetDevice();
    for (D3DSafeTextureEntry* entry : Registry()) {
        if (!entry->IsPlane || entry->Pool != D3DPOOL_DEFAULT || entry->Texture == nullptr) {
            continue;
        }
        // Unbound on the device only: the cache keeps the slot, and the
        // restore after the reset binds the new texture of the same entry.
        for (uint32_t stage = 0; stage < DirectX9::MAX_TEXTURESTAGE; ++stage) {
            if (DirectX9::GetStageTextureEntry(stage) == entry && device != nullptr) {
                device->SetTexture(stage, nullptr);
            }
        }
        entry->Texture->Release();
        // Null is what OnResetDevice looks for. Pointers taken earlier from GetTexture must not be
        // used afterwards.
        entry->Texture = nullptr;
    }
}

void D3DSafeTexture::OnResetDevice() {
    bool allMade = true;
    for (D3DSafeTextureEntry* entry : Registry()) {
        if (entry->IsPlane && entry->Pool == D3DPOOL_DEFAULT && entry->Texture == nullptr &&
            FAILED(MakePlane(entry))) {
            allMade = false;
        }
    }
    // Every stage is bound again even so: the cache holds the truth, and the
    // next restore binds the plane that could not be made this time.
    TheDirectX9.SafeRestoreTextures();
    if (!allMade) {
        throw L"FAILED D3DSafeTexture::CreateTexture CreateTexture";
    }
}

void DirectX9::CreateTexture(const wchar_t* path, D3DSafeTexture* texture) {
    texture->CreateTexture(path);
}

void DirectX9::CreatePlaneTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                  D3DFORMAT format, D3DPOOL pool, D3DSafeTexture* texture) {
    texture->CreatePlaneTexture(width, height, levels, usage, format, pool);
}

void DirectX9::ReleaseTexture(D3DSafeTexture* texture) {
    if (texture->Entry != nullptr && texture->Entry->ReferenceCount <= 1) {
        // The last reference: every stage holding the entry lets it go, on
        // the device too, not only the stage this handle was bound to last.
        ForgetTextureEntry(texture->Entry);
    } else if (texture->Entry != nullptr && texture->Stage >= 0 && texture->Stage < MAX_TEXTURESTAGE &&
               GetStageTextureEntry(static_cast<uint32_t>(texture->Stage)) == texture->Entry) {
        ForgetStageSlot(static_cast<uint32_t>(texture->Stage));
    }
    texture->Release();
}
