/*
 * Calls Fade::Alpha for each drawn age of a fade and checks the ends, the step size and the
 * direction of the resulting alpha values. Alphas builds the series the tests share, with index 0
 * holding age 1.
 */
#include "scenes/Fade.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> Alphas(bool rising, int frames) {
    std::vector<int> alphas;
    // Drawn ages run from 1 to the length: a fade is updated once before it
    // is first drawn.
    for (int age = 1; age <= frames; ++age) alphas.push_back(Fade::Alpha(rising, frames, age));
    return alphas;
}

TEST(FadeTest, FallingAndRisingFadesEndFullyTransparentAndOpaque) {
    std::vector<int> in60 = Alphas(false, 60);
    // The first drawn frame has already moved on: 255 * 59 / 60 = 250.75, which becomes 250.
    EXPECT_EQ(250, in60.front());
    EXPECT_EQ(0, in60.back());
    std::vector<int> out30 = Alphas(true, 30);
    // One thirtieth of 255 is 8.5, so the first ages give 8.5, 17 and 25.5, cut to 8, 17 and 25.
    EXPECT_EQ((std::vector<int>{8, 17, 25}), std::vector<int>(out30.begin(), out30.begin() + 3));
    EXPECT_EQ(255, out30.back());
}

TEST(FadeTest, EveryStepOfASixtyTwoFrameFadeIsFourOrFive) {
    std::vector<int> alphas = Alphas(true, 62);
    // Starting from 0 checks the first frame's step too. 62 steps of 4 make 248, so reaching 255
    // takes seven steps of 5.
    int previous = 0;
    for (int alpha : alphas) {
        EXPECT_TRUE(alpha - previous == 4 || alpha - previous == 5) << previous << " -> " << alpha;
        previous = alpha;
    }
    EXPECT_EQ(255, previous);
}

TEST(FadeTest, AlphaIsMonotonicForEveryLengthTheScenesUse) {
    for (int frames : {30, 60, 62, 125}) {
        for (bool rising : {true, false}) {
            std::vector<int> alphas = Alphas(rising, frames);
            for (size_t i = 1; i < alphas.size(); ++i) {
                if (rising) {
                    EXPECT_GE(alphas[i], alphas[i - 1]) << frames;
                } else {
                    EXPECT_LE(alphas[i], alphas[i - 1]) << frames;
                }
            }
        }
    }
}

}  // namespace
