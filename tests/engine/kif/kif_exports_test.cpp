// The record functions as the library exports them: by their decorated
// names on 32-bit Windows, their plain names on 64-bit Windows and natively,
// and called through the import library.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "halvexa.h"
#include "sjis_text.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

// Squares count along a rank first, nine to a rank: file 7, rank 7 gives 9 * 6 + 6 = 60, and file
// 7, rank 6 gives 51.
constexpr uint8_t Ext(int file, int rank) { return static_cast<uint8_t>(9 * (rank - 1) + file - 1); }

TEST(KifExports, ResolveByTheirExportedNames) {
#if defined(_WIN32) && !defined(_WIN64)
    // GetModuleHandleW finds a module that is already loaded and adds no reference, so nothing is
    // released afterwards.
    HMODULE library = GetModuleHandleW(L"Halvexa.dll");
    ASSERT_NE(library, nullptr);
    // The number after @ is the size of the arguments in bytes under stdcall: three of 4 bytes
    // make 12, and the seven of the format call make 28.
    EXPECT_NE(GetProcAddress(library, "_Hv_board_save_history@12"), nullptr);
    EXPECT_NE(GetProcAddress(library, "_Hv_board_format_kifu_element@28"), nullptr);
    EXPECT_EQ(GetProcAddress(library, "Hv_board_save_history"), nullptr);
#elif defined(_WIN32)
    HMODULE library = GetModuleHandleW(L"Halvexa.dll");
    ASSERT_NE(library, nullptr);
    EXPECT_NE(GetProcAddress(library, "Hv_board_save_history"), nullptr);
    EXPECT_NE(GetProcAddress(library, "Hv_board_format_kifu_element"), nullptr);
    EXPECT_EQ(GetProcAddress(library, "_Hv_board_save_history@12"), nullptr);
#else
    // dlopen takes a reference of its own, which dlclose gives back below.
    void* library = dlopen(HALVEXA_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr);
    EXPECT_NE(dlsym(library, "Hv_board_save_history"), nullptr);
    EXPECT_NE(dlsym(library, "Hv_board_format_kifu_element"), nullptr);
    dlclose(library);
#endif
}

TEST(KifExports, RecordAndNotationOfAGame) {
    Hv_board* board = nullptr;
    ASSERT_EQ(Hv_board_create(&board), Hv_ok);
    const std::string path = testing::TempDir() + "hv_kif_export.kif";
    // Not set up yet.
    EXPECT_EQ(Hv_board_save_history(board, path.c_str(), 0), Hv_bad_argument);
    char buffer[256];
    // Starting at -1 shows that the refused call below really writes its 0 to bytes.
    int32_t bytes = -1, lines = -1;
    EXPECT_EQ(Hv_board_format_kifu_element(board, buffer, sizeof buffer, &bytes, &lines, 0, 10),
              Hv_bad_argument);
    EXPECT_EQ(bytes, 0);
    ASSERT_EQ(Hv_board_init(board, Hv_handicap_even), Hv_ok);
    const ShogiMove moves[] = {{Ext(7, 7), Ext(7, 6), 0, 0}, {Ext(3, 3), Ext(3, 4), 0, 0}};
    for (const ShogiMove& m : moves) ASSERT_EQ(Hv_board_update(board, &m), Hv_ok);

    ASSERT_EQ(Hv_board_save_history(board, path.c_str(), 0), Hv_ok);
    // Binary mode keeps the \r\n of the header as it stands in the file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string header = "手合割：平手\r\n";
    EXPECT_EQ(sjis_text::FromShiftJis(text.str()).substr(0, header.size()), header);
    // Board and path were accepted with 0 just above, so the refusal must come from the 4.
    EXPECT_EQ(Hv_board_save_history(board, path.c_str(), 4), Hv_bad_argument);
    std::remove(path.c_str());

    ASSERT_EQ(Hv_board_format_kifu_element(board, buffer, sizeof buffer, &bytes, &lines, 0, 10), Hv_ok);
    EXPECT_EQ(sjis_text::FromShiftJis(buffer), "▲７六歩\n△３四歩\n");
    EXPECT_EQ(lines, 2);
    // Each line is four double-byte characters and a line feed, 9 bytes, so two make 18; the
    // terminating zero is not counted.
    EXPECT_EQ(bytes, 18);
    EXPECT_EQ(Hv_board_save_history(nullptr, path.c_str(), 0), Hv_bad_argument);
    EXPECT_EQ(Hv_board_format_kifu_element(nullptr, buffer, sizeof buffer, nullptr, nullptr, 0, 1),
              Hv_bad_argument);
    Hv_board_destroy(board);
}

}  // namespace
