#include "actors/GUI_HitMask.h"

#include <gtest/gtest.h>

#include "WidgetFakes.h"

namespace {

using widget_fakes::Image;

// Opaque where an irregular checker says so, with every alpha in use, so a
// cell read from the wrong texel shows.
uint8_t Pattern(int x, int y) {
    return ((x / 3 + y / 5) % 2 == 0) ? static_cast<uint8_t>(1 + (x * 7 + y) % 255) : 0;
}

Image Patterned(int size, int padding) {
    Image image(size, size, padding);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) image.SetAlpha(x, y, Pattern(x, y));
    }
    return image;
}

struct LookCase {
    const char* name;
    float uv[4];
    int padding;  // bytes after each row
    int width, height;
    int firstX, stepX, firstY, stepY;  // texel of cell (0, 0) and the step per cell
};

constexpr LookCase kLooks[] = {
    {"right half of the top rows", {0.5f, 0.0f, 1.0f, 0.125f}, 0, 128, 32, 128, 1, 0, 1},
    {"rows padded past the texels", {0.5f, 0.0f, 1.0f, 0.125f}, 36, 128, 32, 128, 1, 0, 1},
    {"mirrored across", {1.0f, 0.25f, 0.5f, 0.5f}, 12, 128, 64, 255, -1, 64, 1},
    {"mirrored upside down", {0.0f, 0.5f, 0.25f, 0.25f}, 0, 64, 64, 0, 1, 127, -1},
    {"mirrored both ways", {0.75f, 1.0f, 0.5f, 0.75f}, 4, 64, 64, 191, -1, 255, -1},
};

TEST(GUI_HitMaskTest, LookCoversExactlyTheTexelsShown) {
    for (const LookCase& look : kLooks) {
        SCOPED_TRACE(look.name);
        const Image image = Patterned(256, look.padding);
        const GUI_HitMask mask = GUI_HitMask::FromLook(image.Texels(), look.uv);
        ASSERT_EQ(look.width, mask.Width());
        ASSERT_EQ(look.height, mask.Height());
        int wrong = 0;
        for (int y = 0; y < mask.Height(); ++y) {
            for (int x = 0; x < mask.Width(); ++x) {
                const bool opaque = Pattern(look.firstX + x * look.stepX, look.firstY + y * look.stepY) != 0;
                if (mask.Cell(x, y) != opaque) ++wrong;
            }
        }
        EXPECT_EQ(0, wrong);
    }
}

TEST(GUI_HitMaskTest, LookReachingPastTheTextureReadsItsEdge) {
    Image image(16, 16);
    for (int y = 0; y < 16; ++y) image.SetAlpha(15, y, 255);
    const float uv[4] = {0.5f, 0.0f, 1.5f, 1.0f};
    const GUI_HitMask mask = GUI_HitMask::FromLook(image.Texels(), uv);
    ASSERT_EQ(16, mask.Width());
    EXPECT_FALSE(mask.Cell(6, 3));
    EXPECT_TRUE(mask.Cell(7, 3));
    EXPECT_TRUE(mask.Cell(15, 3));
}

// An opaque mask over (100, 50)-(200, 150) with one transparent cell.
TEST(GUI_HitMaskTest, HitIsStrictlyInsideAndOnASetCell) {
    Image image(100, 100);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) image.SetAlpha(x, y, 255);
    }
    image.SetAlpha(30, 40, 0);
    const float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    const GUI_HitMask mask = GUI_HitMask::FromLook(image.Texels(), uv);
    const float placed[4] = {100.0f, 50.0f, 200.0f, 150.0f};
    const struct {
        int x, y;
        bool hit;
    } points[] = {
        {100, 100, false}, {200, 100, false}, {150, 50, false}, {150, 150, false},  // on each edge
        {101, 51, true},   {199, 149, true},  {150, 100, true},                     // just inside
        {99, 100, false},  {150, 151, false},                                       // outside
        {130, 90, false},                                                           // transparent cell
    };
    for (const auto& point : points) {
        EXPECT_EQ(point.hit, mask.Hit(placed, point.x, point.y)) << point.x << ", " << point.y;
    }
}

// The options dialog's panel (64, 0)-(576, 480): 513 x 481 cells.
struct PanelCell {
    int x, y;
    int tx, ty;  // texel read; -1 = always clear
};

void ExpectPanel(const Image& image, int width, int height, const PanelCell* cells, size_t count) {
    const GUI_HitMask mask = GUI_HitMask::NinePiece(image.Texels(), width, height);
    ASSERT_EQ(width, mask.Width());
    ASSERT_EQ(height, mask.Height());
    for (size_t i = 0; i < count; ++i) {
        const PanelCell& cell = cells[i];
        const bool expected = cell.tx >= 0 && image.Alpha(cell.tx, cell.ty) == 255;
        EXPECT_EQ(expected, mask.Cell(cell.x, cell.y)) << "cell " << cell.x << ", " << cell.y;
    }
}

Image OpaqueWherePatterned(int size, int padding) {
    Image image(size, size, padding);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) image.SetAlpha(x, y, Pattern(x, y) != 0 ? 255 : 0);
    }
    return image;
}

TEST(GUI_HitMaskTest, PanelReadsCornersAndStretchedTopEdgeFromTheQuarters) {
    Image image = OpaqueWherePatterned(256, 20);
    image.SetAlpha(1, 1, 254);  // not fully opaque: not grabbable
    ASSERT_EQ(255, image.Alpha(2, 1));
    // ex = 64 / 385 for the top edge of a 513-cell panel.
    const PanelCell cells[] = {
        {0, 0, 0, 0},       {63, 49, 63, 49},   {1, 1, 1, 1},     {2, 1, 2, 1},      // top-left corner
        {449, 10, 128, 10}, {512, 20, 191, 20},                                      // top-right corner
        {64, 5, 64, 5},     {300, 5, 103, 5},   {448, 30, 127, 30},                  // top edge
        {10, 50, -1, -1},   {300, 200, -1, -1}, {512, 480, -1, -1},                  // below the band
    };
    ExpectPanel(image, 513, 481, cells, sizeof(cells) / sizeof(cells[0]));
    EXPECT_FALSE(GUI_HitMask::NinePiece(image.Texels(), 513, 481).Cell(1, 1));
}

TEST(GUI_HitMaskTest, PanelScalesASmallTexture) {
    const Image image = OpaqueWherePatterned(128, 0);  // quarters of 32: half a texel per cell
    const PanelCell cells[] = {{63, 10, 31, 5}, {13, 49, 6, 24}, {460, 7, 69, 3}};
    ExpectPanel(image, 513, 481, cells, sizeof(cells) / sizeof(cells[0]));
}

TEST(GUI_HitMaskTest, ShortPanelTakesItsBottomPiecesIntoTheBand) {
    // Opaque top quarter, transparent bottom pieces: where they reach into
    // the band of a 101-row panel, the band is clear.
    Image image(256, 256);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 256; ++x) image.SetAlpha(x, y, 255);
    }
    image.SetAlpha(10, 131, 255);  // bottom-left piece, row 3
    const GUI_HitMask mask = GUI_HitMask::NinePiece(image.Texels(), 513, 101);
    EXPECT_TRUE(mask.Cell(10, 35));
    EXPECT_FALSE(mask.Cell(100, 36));  // bottom edge from row 36
    EXPECT_FALSE(mask.Cell(10, 37));   // bottom-left corner from row 37
    EXPECT_TRUE(mask.Cell(10, 40));
    EXPECT_FALSE(mask.Cell(10, 60));
}

TEST(GUI_HitMaskTest, SmallestPanelStaysWithinItsCells) {
    Image image = OpaqueWherePatterned(256, 0);
    const int size = GUI_HitMask::kNinePieceMinimum;
    const GUI_HitMask mask = GUI_HitMask::NinePiece(image.Texels(), size, size);
    ASSERT_EQ(size, mask.Width());
    ASSERT_EQ(size, mask.Height());
    // The corners overlap in all but one row and column; the edges and the
    // centre have no room.
    EXPECT_EQ(image.Alpha(0, 0) == 255, mask.Cell(0, 0));
    EXPECT_EQ(image.Alpha(128, 128) == 255, mask.Cell(1, 1));
    EXPECT_EQ(image.Alpha(191, 0) == 255, mask.Cell(64, 0));
    EXPECT_NE(mask.Cell(0, 0), mask.Cell(1, 1));
    for (int x = 0; x < size; ++x) EXPECT_FALSE(mask.Cell(x, 50));
}

}  // namespace
