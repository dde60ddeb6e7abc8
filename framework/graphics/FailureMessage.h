#pragma once
// Failure texts that carry values ("...SetRenderState[%d]", "...[<path>]").
// Thrown like every other failure, as a const wchar_t*; the text lives in a
// static buffer until the next formatted failure, long after the one handler
// at the loop's top has shown it. Overlong values are cut, never overflowed.

// printf-style; at most 2047 characters are kept.
[[noreturn]] void ThrowFormattedFailure(const wchar_t* format, ...);
