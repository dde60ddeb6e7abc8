/*
 * Exercises the name-keyed registries behind texture and effect handles: how handles come to share
 * an entry, when an entry goes away, and what a failed load leaves behind. Files are written to a
 * scratch folder at run time and loaded through the handles, and the registry's entry list is then
 * compared with the counts the handles should have produced. Those lists are reached through
 * static calls and checked by total size, so a test that leaves a handle unreleased would upset
 * the counts of the tests after it.
 */
#include "graphics/D3DSafeEffect.h"
#include "graphics/D3DSafeTexture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <filesystem>
#include <string>
#include <vector>

#include "GraphicsTestSupport.h"
#include "graphics/DirectX9.h"
#include "graphics/standins/EffectLoader.h"

namespace {

using gfxtest::Thrown;

// Googletest builds a new fixture for each test, so the device exists before the test body runs
// and outlives the handles declared in it.
class TextureRegistryTest : public ::testing::Test {
protected:
    // Returns the full path, which is the string that the registry compares, so loading the
    // returned value twice gives the same name.
    static std::wstring Bmp(const wchar_t* name) {
        const std::wstring path = gfxtest::ScratchDir() + name;
        gfxtest::WriteBmp(path, gfxtest::Filled(4, 4, 0x808080));
        return path;
    }
    gfxtest::TestDevice device_{320, 240};
};

TEST_F(TextureRegistryTest, HandlesOfOneNameShareOneTextureUntilTheLastRelease) {
    const std::wstring path = Bmp(L"gui.bmp");
    D3DSafeTexture first, second;
    TheDirectX9.CreateTexture(path.c_str(), &first);
    TheDirectX9.CreateTexture(path.c_str(), &second);
    ASSERT_NE(first.Entry, nullptr);
    EXPECT_EQ(first.Entry, second.Entry);
    EXPECT_EQ(first.Entry->ReferenceCount, 2u);
    EXPECT_EQ(D3DSafeTexture::Entries().size(), 1u);
    EXPECT_EQ(first.Stage, -1);

    IDirect3DTexture9* shared = first.GetTexture();
    // The test's own reference keeps the object valid after the registry lets go, so the final
    // Release can be read: two references here, one after the last handle goes, then 0.
    shared->AddRef();
    TheDirectX9.ReleaseTexture(&first);
    EXPECT_EQ(first.Entry, second.Entry);  // the handle keeps its entry while others hold it
    EXPECT_EQ(second.Entry->ReferenceCount, 1u);
    TheDirectX9.ReleaseTexture(&second);
    EXPECT_EQ(second.Entry, nullptr);
    EXPECT_TRUE(D3DSafeTexture::Entries().empty());
    EXPECT_EQ(shared->Release(), 0u);  // the registry's reference went with the last handle
}

TEST_F(TextureRegistryTest, NamesCompareExactly) {
    const std::wstring lower = Bmp(L"case.bmp");
    std::wstring upper = lower;
    // "case.bmp" has 8 characters, so the replacement starts at its first letter and changes only
    // "case", leaving the folder as it was. A name of another length needs another offset.
    upper.replace(upper.size() - 8, 4, L"CASE");
    D3DSafeTexture a, b;
    TheDirectX9.CreateTexture(lower.c_str(), &a);
    TheDirectX9.CreateTexture(upper.c_str(), &b);  // the file system finds it; the registry does not
    EXPECT_NE(a.Entry, b.Entry);
    EXPECT_EQ(D3DSafeTexture::Entries().size(), 2u);
    TheDirectX9.ReleaseTexture(&a);
    TheDirectX9.ReleaseTexture(&b);
}

TEST_F(TextureRegistryTest, FailedLoadsLeaveTheHandleEmptyAndTheRegistryAlone) {
    const std::wstring missing = gfxtest::ScratchDir() + L"missing.tga";
    // A name longer than the entry's buffer is refused, not overflowed.
    const std::wstring overlong = gfxtest::ScratchDir() + std::wstring(1100, L'x') + L".bmp";
    for (const std::wstring& path : {missing, overlong}) {
        D3DSafeTexture handle;
        const std::wstring message = Thrown([&] { TheDirectX9.CreateTexture(path.c_str(), &handle); });
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; the loop leaves the path between the brackets unchecked.
        EXPECT_EQ(message.rfind(L"Failed D3DSafeTexture::CreateTexture D3DXCreateTextureFromFile[", 0), 0u);
        EXPECT_EQ(message.back(), L']');
        EXPECT_EQ(handle.Entry, nullptr);
        EXPECT_TRUE(D3DSafeTexture::Entries().empty());
    }
    D3DSafeTexture handle;
    // The first failure's message is dropped on purpose: the point is that a second try with the
    // same handle fails in the same way.
    Thrown([&] { TheDirectX9.CreateTexture(missing.c_str(), &handle); });
    EXPECT_EQ(Thrown([&] { TheDirectX9.CreateTexture(missing.c_str(), &handle); }),
              L"Failed D3DSafeTexture::CreateTexture D3DXCreateTextureFromFile[" + missing + L"]");
}

TEST_F(TextureRegistryTest, PlaneTexturesAreNamedInOrderAndNeverShared) {
    D3DSafeTexture planes[3];
    // Numbering is checked relative to the first plane, since textures made earlier may have
    // advanced it: if the first is 5, the others must be 6 and 7.
    int first = -1;
    for (int i = 0; i < 3; ++i) {
        TheDirectX9.CreatePlaneTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &planes[i]);
        ASSERT_NE(planes[i].GetTexture(), nullptr);
        int number = -1;
        ASSERT_EQ(swscanf(planes[i].Entry->Name, L"__PlaneTexture%d", &number), 1);
        if (i == 0) first = number;
        EXPECT_EQ(number, first + i);
    }
    EXPECT_EQ(D3DSafeTexture::Entries().size(), 3u);
    D3DSafeTexture refused;
    EXPECT_EQ(Thrown([&] {
                  TheDirectX9.CreatePlaneTexture(0, 0, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &refused);
              }),
              L"FAILED D3DSafeTexture::CreateTexture CreateTexture");
    EXPECT_EQ(refused.Entry, nullptr);
    for (auto& plane : planes) TheDirectX9.ReleaseTexture(&plane);
}

// A minimal compiled effect: the tag that D3DX takes for one.
std::wstring CompiledEffect(const wchar_t* name) {
    const std::wstring path = gfxtest::ScratchDir() + name;
    std::vector<uint8_t> bytes(64, 0);
    bytes[0] = 0x01;
    bytes[1] = 0x09;
    bytes[2] = 0xFF;
    bytes[3] = 0xFE;
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // caller loads it.
    std::ofstream(std::filesystem::path(path), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

TEST_F(TextureRegistryTest, EffectsShareByNameAndFailuresNameThePath) {
    const std::wstring path = CompiledEffect(L"shade.fxo");
    D3DSafeEffect first, second;
    first.CreateEffect(path.c_str());
    second.CreateEffect(path.c_str());
    ASSERT_NE(first.GetEffect(), nullptr);
    EXPECT_EQ(first.Entry, second.Entry);
    EXPECT_EQ(first.Entry->ReferenceCount, 2u);
    // Nothing is asserted on these two calls; they pass by not throwing while two handles share
    // the one entry.
    TheDirectX9.OnLostEffects();  // reaches every registered effect
    TheDirectX9.OnResetEffects();
    first.Release();
    EXPECT_EQ(D3DSafeEffect::Entries().size(), 1u);
    second.Release();
    EXPECT_EQ(second.Entry, nullptr);
    EXPECT_TRUE(D3DSafeEffect::Entries().empty());

    const std::wstring missing = gfxtest::ScratchDir() + L"none.fx";
    D3DSafeEffect failed;
    EXPECT_EQ(Thrown([&] { failed.CreateEffect(missing.c_str()); }),
              L"Failed D3DSafeEffect::CreateEffect D3DXCreateEffectFromFile[" + missing + L"]");
    EXPECT_EQ(failed.Entry, nullptr);
    EXPECT_TRUE(D3DSafeEffect::Entries().empty());
}

// A damaged effect file is a failure that names it, whichever loader the
// first load would have settled on, and it settles none.
TEST_F(TextureRegistryTest, ADamagedEffectFileFailsWithItsPath) {
    const std::wstring path = gfxtest::ScratchDir() + L"toonshader.fx";
    std::string bytes(4096, '\0');
    // A fixed seed gives the same bytes on every run. The unsigned product wraps at 32 bits, and
    // the cast keeps bits 16 to 23: the first step gives 131874305, hence byte 0xDC, so the file
    // does not begin with the compiled tag's 0x01.
    uint32_t seed = 2024;
    for (char& c : bytes) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    std::ofstream(std::filesystem::path(path), std::ios::binary).write(bytes.data(), 4096);
    // The route outlives a single test, so one settled by an earlier load would otherwise still
    // show in the last check.
    EffectLoader::ResetRoute();  // as at the program's start
    D3DSafeEffect damaged;
    EXPECT_EQ(Thrown([&] { damaged.CreateEffect(path.c_str()); }),
              L"Failed D3DSafeEffect::CreateEffect D3DXCreateEffectFromFile[" + path + L"]");
    EXPECT_EQ(damaged.Entry, nullptr);
    EXPECT_TRUE(D3DSafeEffect::Entries().empty());
    EXPECT_EQ(EffectLoader::CurrentRoute(), EffectLoader::Route::Unknown);
}

}  // namespace
