// For test programs that hold searches to the clock or run very many
// solves: the sanitizer build checks the position after every move against
// a rebuild, which costs far more than the move and would make a search miss
// its time limit or a long table of solves take minutes. Including this
// header turns that check off for the whole test program; the other engine
// tests keep it.
#pragma once

#include <cstdlib>

namespace {

#ifndef _WIN32
[[maybe_unused]] const bool kPositionChecksOff = setenv("HALVEXA_POSITION_CHECKS", "off", 1) == 0;
#endif

}  // namespace
