/*
 * Formats a message into one shared static buffer and throws a pointer to it, which stays valid
 * through unwinding.
 */
#include "graphics/FailureMessage.h"

#include <cstdarg>
#include <cwchar>

namespace {

wchar_t FormattedFailure[2048];

}  // namespace

void ThrowFormattedFailure(const wchar_t* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    vswprintf(FormattedFailure, sizeof(FormattedFailure) / sizeof(FormattedFailure[0]), format, arguments);
    va_end(arguments);
    // Guarantees a terminator even when the text did not fit.
    FormattedFailure[sizeof(FormattedFailure) / sizeof(FormattedFailure[0]) - 1] = L'\0';
    throw static_cast<const wchar_t*>(FormattedFailure);
}
