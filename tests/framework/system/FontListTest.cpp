#include "system/FontList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The Japanese fonts of the test machine: a fixed-pitch gothic, which also
// serves the face names the game asks for, and its proportional sister.
const std::wstring kFixedGothic = L"IPA\x30b4\x30b7\x30c3\x30af";
const std::wstring kProportionalGothic = L"IPA P\x30b4\x30b7\x30c3\x30af";

std::vector<std::wstring> Fonts(bool fixedPitchOnly) {
    std::vector<std::wstring> names{L"stale entry"};
    EXPECT_TRUE(EnumerateFonts(SHIFTJIS_CHARSET, fixedPitchOnly, names));
    return names;
}

long CountOf(const std::vector<std::wstring>& names, const std::wstring& name) {
    return static_cast<long>(std::count(names.begin(), names.end(), name));
}

TEST(FontListTest, ListsJapaneseFontsWithoutVerticalVariants) {
    const std::vector<std::wstring> names = Fonts(false);
    EXPECT_GE(CountOf(names, kFixedGothic), 1);
    // Listed by the system both as itself and as its '@' variant.
    EXPECT_EQ(CountOf(names, kProportionalGothic), 1);
    EXPECT_EQ(CountOf(names, L"stale entry"), 0);
    for (const std::wstring& name : names) {
        EXPECT_FALSE(name.empty());
        EXPECT_NE(name[0], L'@');
    }
}

TEST(FontListTest, FixedPitchOnlyLeavesProportionalFontsOut) {
    const std::vector<std::wstring> names = Fonts(true);
    EXPECT_GE(CountOf(names, kFixedGothic), 1);
    EXPECT_EQ(CountOf(names, kProportionalGothic), 0);
}

TEST(FontListTest, RepeatedEnumerationDoesNotAccumulate) {
    EXPECT_EQ(Fonts(false), Fonts(false));
}

}  // namespace
