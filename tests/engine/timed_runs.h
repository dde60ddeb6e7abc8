// For tests that hold searches to the clock: the sanitizer build checks the
// position after every move against a rebuild, which costs far more than the
// move and would make a search miss its time limit. Including this header
// turns that check off for the whole test program.
#pragma once

#include <cstdlib>

namespace {

#ifndef _WIN32
[[maybe_unused]] const bool kPositionChecksOff = setenv("HALVEXA_POSITION_CHECKS", "off", 1) == 0;
#endif

}  // namespace
