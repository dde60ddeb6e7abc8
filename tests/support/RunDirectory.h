#pragma once
// The game's run directory for tests that load its data files: scenes open
// them relative to the working folder, as the game does. KV_TEST_GAME_DIR is
// the run directory's Linux path; Wine's drive Z: sees the whole file system.
#include <direct.h>
#include <gtest/gtest.h>

#include <string>

#ifndef KV_TEST_GAME_DIR
#error "KV_TEST_GAME_DIR names the run directory"
#endif

// The run directory with a trailing backslash.
inline std::wstring GameDir() {
    std::wstring path = L"Z:";
    for (const char* c = KV_TEST_GAME_DIR; *c != '\0'; ++c) path += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
    return path + L"\\";
}

// Registered once per test program: every test runs in the run directory.
class InRunDirectory : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_EQ(0, _wchdir(GameDir().c_str())); }
};
