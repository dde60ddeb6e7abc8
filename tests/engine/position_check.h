// Tests' forms of the position's invariant (engine/position_invariant.h).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "position.h"
#include "position_invariant.h"

namespace position_check {

inline std::string Hex(u64 value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

inline testing::AssertionResult SamePositionState(const CShogiPosition& expected,
                                                  const CShogiPosition& actual) {
    const std::string difference = PositionDifference(expected, actual);
    if (difference.empty()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << difference;
}

// Whether a position's derived data is what a rebuild of its board gives,
// with its hands in packed form.
inline testing::AssertionResult MatchesRebuild(const CShogiPosition& actual) {
    const std::string fault = PositionFault(actual);
    if (fault.empty()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << fault;
}

}  // namespace position_check
