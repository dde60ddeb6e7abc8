#pragma once
// A button's id is a plain int, and so is its listener's argument, while a
// pointer does not fit an int on 64-bit: every dialog is therefore known to
// its buttons by a number of its own, one numbering for every kind of dialog.
#include <cstdint>

namespace DialogIds {

// A number no dialog has had before.
int32_t Next();

}  // namespace DialogIds
