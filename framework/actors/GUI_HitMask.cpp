/*
 * Builds grids of clickable cells from texture alpha and tests points against them. FromLook takes
 * one cell per texel of a UV rectangle, while NinePiece resamples the texture to the panel's size.
 * Hit scales a point into the grid, so a mask need not have the size of the rectangle it is tested
 * with.
 */
#include "actors/GUI_HitMask.h"

#include <algorithm>
#include <cmath>

namespace {

int Clamp(int value, int last) {
    return std::min(std::max(value, 0), last);
}

// The texel that mask position `cell` shows along one axis of `texels`
// texels, for a span from coordinate a to coordinate b.
int LookTexel(float a, float b, int texels, int cell) {
    // With 128 texels, a span from 0.5 to 0.25 has origin 64 and reads 63, 62 and so on downwards.
    // The clamp keeps UVs outside 0 to 1 on the edge texels.
    const int origin = static_cast<int>(a * texels);
    const int texel = a <= b ? origin + cell : origin - 1 - cell;
    return Clamp(texel, texels - 1);
}

// One axis of a nine-piece region: mask positions [from, to) read texel
// trunc((position - origin) x scale + base).
struct Span {
    int from;
    int to;
    int origin;
    float scale;
    int base;

    int Texel(int position, int last) const {
        // For a 256 texel wide texture and a 256 wide panel, position 100 in the middle gives (100
        // - 64) x 0.5 + 64 = texel 82.
        return Clamp(static_cast<int>(static_cast<float>(position - origin) * scale + base), last);
    }
};

}  // namespace

GUI_HitMask::GUI_HitMask(int width, int height)
    : width_(width), height_(height), cells_(static_cast<size_t>(width) * height, 0) {}

GUI_HitMask GUI_HitMask::FromLook(const GUI_Texels& texels, const float* uv) {
    // Partial texels are cut off, and a span under one texel leaves an empty mask that Hit
    // rejects.
    GUI_HitMask mask(static_cast<int>(texels.width * std::fabs(uv[2] - uv[0])),
                     static_cast<int>(texels.height * std::fabs(uv[3] - uv[1])));
    for (int y = 0; y < mask.height_; ++y) {
        const int ty = LookTexel(uv[1], uv[3], texels.height, y);
        for (int x = 0; x < mask.width_; ++x) {
            mask.Set(x, y, texels.Alpha(LookTexel(uv[0], uv[2], texels.width, x), ty) != 0);
        }
    }
    return mask;
}

GUI_HitMask GUI_HitMask::NinePiece(const GUI_Texels& texels, int width, int height) {
    GUI_HitMask mask(width, height);
    const int qW = texels.width / 4;
    const int qH = texels.height / 4;
    const float sx = static_cast<float>(qW) / 64.0f;
    const float sy = static_cast<float>(qH) / 64.0f;
    // The stretched parts exist only when there is room between the corners.
    const float ex = width > 128 ? static_cast<float>(qW) / static_cast<float>(width - 128) : 0.0f;
    const float ey = height > 128 ? static_cast<float>(qH) / static_cast<float>(height - 128) : 0.0f;

    const Span left = {0, 64, 0, sx, 0};
    const Span right = {width - 64, width, width - 64, sx, 2 * qW};
    // The edge spans start one position before the corners. At size 65 that is position 0;
    // anything smaller would index before the mask.
    const Span rightEdge = {width - 65, width, width - 65, sx, 2 * qW};
    const Span middleX = {64, width - 64, 64, ex, qW};
    const Span top = {0, 64, 0, sy, 0};
    const Span bottom = {height - 64, height, height - 64, sy, 2 * qH};
    const Span bottomEdge = {height - 65, height, height - 65, sy, 2 * qH};
    const Span middleY = {64, height - 64, 64, ey, qH};
    // Later regions overwrite earlier ones where a short or narrow panel
    // makes them overlap.
    const Span regions[][2] = {
        {left, top},        {right, top},       {left, bottom},  {right, bottom},     {middleX, top},
        {middleX, bottomEdge}, {left, middleY}, {rightEdge, middleY}, {middleX, middleY},
    };
    for (const auto& region : regions) {
        const Span& across = region[0];
        const Span& down = region[1];
        for (int y = down.from; y < down.to; ++y) {
            const int ty = down.Texel(y, texels.height - 1);
            for (int x = across.from; x < across.to; ++x) {
                mask.Set(x, y, texels.Alpha(across.Texel(x, texels.width - 1), ty) == 255);
            }
        }
    }
    // Bottom pieces matter only on short panels: at height 100 the bottom corners start at row 36,
    // so their rows 36 to 49 survive.
    for (int y = kGrabBandRows; y < height; ++y) {
        for (int x = 0; x < width; ++x) mask.Set(x, y, false);
    }
    return mask;
}

bool GUI_HitMask::Hit(const float* placed, int x, int y) const {
    const float left = placed[0], top = placed[1], right = placed[2], bottom = placed[3];
    // Passing this test also means that right > left and bottom > top, so the divisions below
    // cannot divide by zero.
    if (!(left < x && x < right && top < y && y < bottom)) return false;
    const float fx = (static_cast<float>(x) - std::trunc(left)) / (right - left);
    const float fy = (static_cast<float>(y) - std::trunc(top)) / (bottom - top);
    const int mx = static_cast<int>(width_ * fx);
    const int my = static_cast<int>(height_ * fy);
    // Truncating the left edge can push the fraction to 1: with edges 10.5 and 20.5, x = 20 gives
    // (20 - 10) / 10, one cell past the end.
    if (mx < 0 || mx >= width_ || my < 0 || my >= height_) return false;
    return Cell(mx, my);
}
