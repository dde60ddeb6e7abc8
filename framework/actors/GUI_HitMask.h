#pragma once
// The hit masks of the widgets: one cell (0 or 1) per mask position, built
// from the alpha of a texture's texels, and the strict-edge test of a point
// of the 640 x 480 virtual screen against a placed rectangle and its mask.
#include <cstdint>
#include <vector>

// Level 0 of a locked 32-bit texture: texels of four bytes with alpha in the
// fourth, rows pitch bytes apart.
struct GUI_Texels {
    const uint8_t* bits;
    int pitch;
    int width;
    int height;

    // Alpha of texel (x, y), which must lie inside the level.
    uint8_t Alpha(int x, int y) const { return bits[y * pitch + x * 4 + 3]; }
};

class GUI_HitMask {
public:
    // A window's mask needs room for its four 64-unit corners and the row or
    // column between them.
    static constexpr int kNinePieceMinimum = 65;
    // Only this many rows from the top of a window can be grabbed.
    static constexpr int kGrabBandRows = 50;

    GUI_HitMask() : width_(0), height_(0) {}

    // The cells of a button's normal look: the texels that the UV rectangle
    // (uL, vT, uR, vB) shows, any alpha above 0 counting. A mirrored span
    // (uL > uR or vT > vB) reads its texels from the far side, as drawn.
    static GUI_HitMask FromLook(const GUI_Texels& texels, const float* uv);

    // A window's mask: one cell per virtual pixel of a width x height panel
    // drawn as nine pieces from the quarters of the texture, counting only
    // fully opaque texels, then cleared below the grab band. Both sizes must
    // be at least kNinePieceMinimum.
    static GUI_HitMask NinePiece(const GUI_Texels& texels, int width, int height);

    // The virtual point (x, y) lies strictly inside the placed rectangle
    // (left, top, right, bottom) and on a set cell of this mask.
    bool Hit(const float* placed, int x, int y) const;

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Cell(int x, int y) const { return cells_[static_cast<size_t>(y) * width_ + x] != 0; }

private:
    GUI_HitMask(int width, int height);
    void Set(int x, int y, bool value) { cells_[static_cast<size_t>(y) * width_ + x] = value ? 1 : 0; }

    int width_;
    int height_;
    std::vector<uint8_t> cells_;
};
