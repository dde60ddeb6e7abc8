/*
 * Draws doubles by walking a block of 624 state words and tempering each one on the way out. When
 * the block is used up, NextReal has Regenerate overwrite it in place and starts again at its
 * first word.
 */
#include "Rand.h"

namespace {

constexpr int kN = 624;
constexpr int kM = 397;
constexpr std::uint32_t kMatrixA = 0x9908b0dfu;
constexpr std::uint32_t kUpperMask = 0x80000000u;
constexpr std::uint32_t kLowerMask = 0x7fffffffu;
constexpr std::uint32_t kDefaultSeed = 5489u;

std::uint32_t Twist(std::uint32_t upper, std::uint32_t lower) {
    const std::uint32_t mixed = (upper & kUpperMask) | (lower & kLowerMask);
    return (mixed >> 1) ^ ((lower & 1u) ? kMatrixA : 0u);
}

std::uint32_t Temper(std::uint32_t y) {
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
}

}  // namespace

// left_ starts at 1, so the first NextReal counts it to 0 and regenerates: the seeded words are
// never drawn themselves.
Rand::Rand(std::uint32_t seed) : state_(new std::uint32_t[kN]), left_(1), next_(state_) {
    state_[0] = seed;
    for (int i = 1; i < kN; ++i) {
        const std::uint32_t previous = state_[i - 1];
        state_[i] = 1812433253u * (previous ^ (previous >> 30)) + static_cast<std::uint32_t>(i);
    }
}

Rand::~Rand() { delete[] state_; }

Rand& Rand::GetInstance() {
    static Rand instance(kDefaultSeed);
    return instance;
}

double Rand::NextReal() {
    if (--left_ == 0) Regenerate();
    const std::uint32_t word = Temper(*next_++);
    return static_cast<double>(word) * (1.0 / 4294967296.0);
}

void Rand::Regenerate() {
    int i = 0;
    // The passes split at 227 (624 - 397), where i + 397 would run past the end; from there the
    // index wraps to words already renewed.
    for (; i < kN - kM; ++i) state_[i] = state_[i + kM] ^ Twist(state_[i], state_[i + 1]);
    for (; i < kN - 1; ++i) state_[i] = state_[i + kM - kN] ^ Twist(state_[i], state_[i + 1]);
    state_[kN - 1] = state_[kM - 1] ^ Twist(state_[kN - 1], state_[0]);
    left_ = kN;
    next_ = state_;
}
