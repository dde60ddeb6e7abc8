// The game's one GameMain is a function-local static, made after the entry
// point; the scenes that it runs make lights, textures and effects later
// still, and its teardown at exit gives them back. This program does the
// same with an owner of its own and checks, from the owner's destructor,
// that every registry is still alive then. Freed memory is overwritten
// (PoisonedFree.cpp), so that a registry already destroyed cannot pass for a
// live one. Prints a line on success; exits with 1 otherwise.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include "GraphicsTestSupport.h"
#include "graphics/D3DLight.h"
#include "graphics/D3DSafeEffect.h"
#include "graphics/D3DSafeTexture.h"
#include "graphics/DirectX9.h"

namespace {

constexpr int kSize = 64;

// A minimal compiled effect: the tag that D3DX takes for one.
std::wstring CompiledEffect() {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + L"kv-lifetime-probe.fxo";
    std::vector<char> bytes(64, 0);
    bytes[0] = 0x01;
    bytes[1] = 0x09;
    bytes[2] = static_cast<char>(0xFF);
    bytes[3] = static_cast<char>(0xFE);
    std::ofstream(path.c_str(), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

template <typename Entry>
bool HoldsOnly(const std::vector<Entry*>& registry, const Entry* entry) {
    return entry != nullptr && registry.size() == 1 && registry.front() == entry;
}

void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::fflush(stderr);
    _exit(1);
}

class LateOwner {
public:
    static LateOwner& Instance() {
        static LateOwner owner;
        return owner;
    }

    // What a scene does in a later frame.
    void MakeScene() {
        light_ = std::make_unique<D3DLight>();
        D3DLIGHT9 description = {};
        description.Type = D3DLIGHT_DIRECTIONAL;
        description.Direction = {0.0f, -1.0f, 0.0f};
        light_->Create(description);
        TheDirectX9.CreatePlaneTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &plane_);
        const std::wstring effectPath = CompiledEffect();
        effect_.CreateEffect(effectPath.c_str());
        DeleteFileW(effectPath.c_str());
    }

    ~LateOwner() {
        if (!HoldsOnly(D3DLight::Lights(), static_cast<D3DLight*>(light_.get())) ||
            !HoldsOnly(D3DSafeTexture::Entries(), static_cast<D3DSafeTextureEntry*>(plane_.Entry)) ||
            !HoldsOnly(D3DSafeEffect::Entries(), static_cast<D3DSafeEffectEntry*>(effect_.Entry))) {
            Fail("a registry was destroyed before the owner that still held its entries");
        }
        light_.reset();
        TheDirectX9.ReleaseTexture(&plane_);
        effect_.Release();
        TheDirectX9.Release();
        if (!D3DLight::Lights().empty() || !D3DSafeTexture::Entries().empty() ||
            !D3DSafeEffect::Entries().empty()) {
            Fail("the owner's entries stayed registered after it gave them back");
        }
        std::printf("every registry outlived the owner made after the entry point\n");
        std::fflush(stdout);
    }

private:
    // Only the device: nothing here may touch a registry before the owner
    // exists, as nothing does before GameMain.
    LateOwner() : window_(kSize, kSize) {
        TheDirectX9.Init(window_.Handle(), kSize, kSize, true, false);
    }
    LateOwner(const LateOwner&) = delete;
    LateOwner& operator=(const LateOwner&) = delete;

    gfxtest::TestWindow window_;
    std::unique_ptr<D3DLight> light_;
    D3DSafeTexture plane_;
    D3DSafeEffect effect_;
};

}  // namespace

int main() {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    try {
        LateOwner::Instance().MakeScene();
    } catch (const wchar_t* message) {
        std::fprintf(stderr, "%ls\n", message);
        return 1;
    }
    return 0;
}
