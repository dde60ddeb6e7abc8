/*
 * Checks how the DirectX version is found, both on the real machine and on invented systems. A
 * provider's answer is used when there is one; when the provider fails, the versions of system
 * files decide. The three functions behind this can be swapped through SetDXVersionPlatform, which
 * returns the set it replaces. That set is shared by the whole process, so each test that changes
 * it puts the old one back.
 */
#include "graphics/DXVersion.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Runs against the machine itself, so it passes only where a version 9 runtime is installed.
TEST(DXVersionTest, TheInstalledRuntimeIsNine) {
    uint32_t major = 0, minor = 0;
    wchar_t letter = L'?';
    ASSERT_EQ(GetDXVersion(&major, &minor, &letter), S_OK);
    EXPECT_EQ(major, 9u);
    ASSERT_EQ(QueryDxDiagVersion(&major, &minor, &letter), S_OK);
    EXPECT_EQ(major, 9u);
    EXPECT_EQ(GetDXVersion(nullptr, nullptr, nullptr), S_OK);  // outputs only through given pointers
}

TEST(DXVersionTest, PackAndCompareUseAllSixtyFourBits) {
    // Each part takes 16 bits with the major number on top: 0xFFFF, 2, 3, 4 becomes FFFF 0002 0003
    // 0004. The parts have to be widened before shifting, or the upper two would be lost.
    EXPECT_EQ(PackVersion(0xFFFF, 2, 3, 4), 0xFFFF000200030004ull);
    EXPECT_EQ(PackVersion(5, 1, 2600, 881) >> 48, 5u);
    // The highest differing part decides: 4.8 is below 5.1 although 8 is more than 1. A signed
    // comparison would turn the 0x8000 row round, as its top bit is set.
    const struct {
        uint64_t x, y;
        int result;
    } cases[] = {
        {PackVersion(4, 8, 0, 400), PackVersion(5, 1, 2258, 400), -1},
        {PackVersion(9, 0, 0, 0), PackVersion(4, 9, 9, 9), 1},
        {PackVersion(0x8000, 0, 0, 0), PackVersion(0x7FFF, 0xFFFF, 0xFFFF, 0xFFFF), 1},  // unsigned
        {PackVersion(6, 3, 1, 885), PackVersion(6, 3, 1, 885), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompareVersion(c.x, c.y), c.result) << std::hex << c.x << " " << c.y;
    }
}

TEST(DXVersionTest, ReadFileVersionAnswersForRealFilesAndRefusesOthers) {
    wchar_t directory[MAX_PATH];
    GetSystemDirectoryW(directory, MAX_PATH);
    uint64_t version = 0;
    EXPECT_EQ(ReadFileVersion((std::wstring(directory) + L"\\d3d9.dll").c_str(), &version), S_OK);
    EXPECT_NE(version, 0u);
    // A null path is told apart from a file that cannot be read by its own error code.
    EXPECT_EQ(ReadFileVersion(nullptr, &version), E_INVALIDARG);
    EXPECT_EQ(ReadFileVersion(L"C:\\no-such-file.dll", &version), E_FAIL);
}

// Fake systems: no DxDiag provider, and the given files with their versions.
std::map<std::wstring, uint64_t> Files;

// Leaves the outputs untouched, so whatever GetDXVersion reports has to come from the files.
HRESULT NoProvider(uint32_t*, uint32_t*, wchar_t*) {
    return E_FAIL;
}

HRESULT ProviderNineC(uint32_t* major, uint32_t* minor, wchar_t* letter) {
    *major = 9;
    *minor = 0;
    *letter = L'C';
    return S_OK;
}

HRESULT FakeFileVersion(const wchar_t* path, uint64_t* version) {
    // Keeps only the file name, so C:\fake\system32\ddraw.dll is looked up as ddraw.dll. Without a
    // backslash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole path. The lookup
    // is case-sensitive.
    const std::wstring name = std::wstring(path).substr(std::wstring(path).rfind(L'\\') + 1);
    auto it = Files.find(name);
    // A file missing from the map fails with the same code as ReadFileVersion gives for one
    // missing on disk.
    if (it == Files.end()) return E_FAIL;
    *version = it->second;
    return S_OK;
}

UINT FakeSystemDirectory(wchar_t* buffer, UINT size) {
    // Returns the length without the terminating zero, as GetSystemDirectoryW does on success.
    return static_cast<UINT>(swprintf(buffer, size, L"C:\\fake\\system32"));
}

struct ProbeCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    std::map<std::wstring, uint64_t> files;
    HRESULT result;
    uint32_t major, minor;
    wchar_t letter;
};

class DXVersionFallbackTest : public ::testing::TestWithParam<ProbeCase> {
protected:
    void SetUp() override {
        // The order is provider, file version, system directory.
        previous_ = SetDXVersionPlatform({NoProvider, FakeFileVersion, FakeSystemDirectory});
    }
    void TearDown() override { SetDXVersionPlatform(previous_); }
    DXVersionPlatform previous_;
};

TEST_P(DXVersionFallbackTest, FileVersionsDecideWithoutAProvider) {
    const ProbeCase& c = GetParam();
    // Replaces the whole map, so no file of an earlier case remains.
    Files = c.files;
    // The start values differ from every expected one, so a failed lookup also has to write its 0,
    // 0 and blank.
    uint32_t major = 99, minor = 99;
    wchar_t letter = L'?';
    EXPECT_EQ(GetDXVersion(&major, &minor, &letter), c.result);
    EXPECT_EQ(major, c.major);
    EXPECT_EQ(minor, c.minor);
    EXPECT_EQ(letter, c.letter);
}

INSTANTIATE_TEST_SUITE_P(
    Systems, DXVersionFallbackTest,
    ::testing::Values(
        ProbeCase{"Nothing", {}, E_FAIL, 0, 0, L' '},
        ProbeCase{"D3d9WhateverTheOlderFilesSay",
                  {{L"ddraw.dll", PackVersion(4, 2, 0, 95)}, {L"d3d9.dll", PackVersion(1, 0, 0, 0)}}, S_OK, 9, 0,
                  L' '},
        ProbeCase{"XpDdrawAlone", {{L"ddraw.dll", PackVersion(5, 1, 2258, 400)}}, S_OK, 8, 0, L' '},
        ProbeCase{"OldDdrawBelowTheXpThreshold", {{L"ddraw.dll", PackVersion(5, 1, 2258, 399)}}, S_OK, 7, 0, L' '},
        ProbeCase{"SevenA", {{L"ddraw.dll", PackVersion(4, 7, 0, 700)}, {L"dinput.dll", PackVersion(4, 7, 0, 716)}},
                  S_OK, 7, 0, L'a'},
        ProbeCase{"EightOneB", {{L"d3d8.dll", PackVersion(4, 8, 1, 901)}, {L"mpg2splt.ax", PackVersion(6, 3, 1, 885)}},
                  S_OK, 8, 1, L'b'},
        ProbeCase{"SixthMajorMatchesNoTwoThresholdRow", {{L"dpnet.dll", PackVersion(6, 0, 0, 0)}}, E_FAIL, 0, 0,
                  L' '}),
    [](const ::testing::TestParamInfo<ProbeCase>& info) { return std::string(info.param.name); });

TEST(DXVersionProviderTest, TheProvidersLetterIsLowerCased) {
    const DXVersionPlatform previous = SetDXVersionPlatform({ProviderNineC, FakeFileVersion, FakeSystemDirectory});
    uint32_t major = 0, minor = 0;
    wchar_t letter = L' ';
    EXPECT_EQ(GetDXVersion(&major, &minor, &letter), S_OK);
    EXPECT_EQ(major, 9u);
    EXPECT_EQ(letter, L'c');
    // Reached even after a failed check, because the EXPECT macros do not leave the test.
    SetDXVersionPlatform(previous);
}

}  // namespace
