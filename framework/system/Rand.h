#pragma once

#include <cstdint>

// The game's random numbers: the MT19937 Mersenne Twister with its reference
// default seed, so every run draws the same sequence.
class Rand {
public:
    explicit Rand(std::uint32_t seed);
    virtual ~Rand();
    Rand(const Rand&) = delete;
    Rand& operator=(const Rand&) = delete;

    static Rand& GetInstance();

    // Next number in [0, 1), with 32 bits of resolution.
    double NextReal();

private:
    void Regenerate();

    std::uint32_t* state_;
    std::int32_t left_;
    std::uint32_t* next_;
};
