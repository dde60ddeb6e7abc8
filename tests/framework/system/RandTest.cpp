/*
 * Checks the generator against known MT19937 outputs scaled by 2^32, once for an object with an
 * explicit seed and once for the shared instance.
 */
#include "system/Rand.h"

#include <gtest/gtest.h>

namespace {

// Reference MT19937 outputs for seed 5489 (genrand_int32), taken from an
// independent implementation of the published algorithm.
constexpr double kTwoTo32 = 4294967296.0;
constexpr double kFirst = 3499211612.0 / kTwoTo32;
constexpr double kAfterFirstRegeneration = 4178893912.0 / kTwoTo32;  // draw 625
constexpr double kTenThousandth = 4123659995.0 / kTwoTo32;

TEST(RandTest, FollowsTheReferenceSequenceAcrossRegenerations) {
    Rand rand(5489u);
    // Exact comparison works because a 32-bit integer divided by a power of two loses nothing in a
    // double.
    EXPECT_EQ(rand.NextReal(), kFirst);
    double value = 0.0;
    for (int draw = 2; draw <= 10000; ++draw) {
        value = rand.NextReal();
        ASSERT_GE(value, 0.0) << "draw " << draw;
        ASSERT_LT(value, 1.0) << "draw " << draw;
        if (draw == 625) {
            EXPECT_EQ(value, kAfterFirstRegeneration);
        }
    }
    EXPECT_EQ(value, kTenThousandth);
}

TEST(RandTest, SharedInstanceStartsFromTheDefaultSeed) {
    Rand& shared = Rand::GetInstance();
    EXPECT_EQ(&shared, &Rand::GetInstance());
    // Holds only while no earlier code in this process has drawn from the shared instance.
    EXPECT_EQ(shared.NextReal(), kFirst);
}

}  // namespace
