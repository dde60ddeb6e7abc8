/*
 * Both conversions clear the output, measure the input, ask the platform for the size needed,
 * convert into a local string and swap that in only on success.
 */
#include "TextConvert.h"

#include <windows.h>

#include <climits>

namespace {

// Length up to the first terminator, as the platform's int; -1 when too long.
template <typename Char>
int TerminatedLength(const std::basic_string<Char>& text) {
    // size() would count past an embedded terminator; text holding two letters, a terminator and
    // three more letters has length 2 here.
    const std::size_t length = std::char_traits<Char>::length(text.c_str());
    return length > static_cast<std::size_t>(INT_MAX) ? -1 : static_cast<int>(length);
}

}  // namespace

bool ConvertToWideString(const std::string& in, std::wstring& out) {
    out.clear();
    const int length = TerminatedLength(in);
    if (length < 0) return false;
    // The platform calls report 0 for a zero length, which would make empty text look like a
    // failure.
    if (length == 0) return true;
    const int needed = MultiByteToWideChar(CP_ACP, 0, in.c_str(), length, nullptr, 0);
    if (needed <= 0) return false;
    std::wstring result(static_cast<std::size_t>(needed), L'\0');
    const int written = MultiByteToWideChar(CP_ACP, 0, in.c_str(), length, &result[0], needed);
    if (written <= 0) return false;
    result.resize(static_cast<std::size_t>(written));
    out.swap(result);
    return true;
}

bool ConvertToAnsiString(const std::wstring& in, std::string& out) {
    out.clear();
    const int length = TerminatedLength(in);
    if (length < 0) return false;
    if (length == 0) return true;
    // With null for the default character, characters the code page lacks are replaced by the
    // system's default one and the conversion still succeeds.
    const int needed =
        WideCharToMultiByte(CP_ACP, 0, in.c_str(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return false;
    std::string result(static_cast<std::size_t>(needed), '\0');
    const int written = WideCharToMultiByte(CP_ACP, 0, in.c_str(), length, &result[0], needed,
                                            nullptr, nullptr);
    if (written <= 0) return false;
    result.resize(static_cast<std::size_t>(written));
    out.swap(result);
    return true;
}
