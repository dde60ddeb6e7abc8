// Conversion between UTF-8 and Shift-JIS (code page 932) for tests, through
// the platform's own converter rather than the engine's tables, so that a
// test written in readable Japanese checks the engine's bytes independently.
#pragma once

#include <stdexcept>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace sjis_text {

#ifdef _WIN32
// Converts by way of UTF-16, calling the converter twice per step: once with no buffer to learn
// the length, once to fill it.
inline std::string Convert(const std::string& text, UINT fromPage, UINT toPage) {
    // MultiByteToWideChar reports failure for a length of 0, which would otherwise be thrown as
    // unconvertible text.
    if (text.empty()) return text;
    int wide = MultiByteToWideChar(fromPage, MB_ERR_INVALID_CHARS, text.data(),
                                   static_cast<int>(text.size()), nullptr, 0);
    if (wide <= 0) throw std::runtime_error("not convertible: " + text);
    std::wstring w(static_cast<size_t>(wide), L'\0');
    // The strict flag can be dropped here, since the sizing call has already rejected malformed
    // input.
    MultiByteToWideChar(fromPage, 0, text.data(), static_cast<int>(text.size()), &w[0], wide);
    int narrow = WideCharToMultiByte(toPage, 0, w.data(), wide, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(narrow), '\0');
    WideCharToMultiByte(toPage, 0, w.data(), wide, &out[0], narrow, nullptr, nullptr);
    return out;
}
inline std::string ToShiftJis(const std::string& utf8) { return Convert(utf8, CP_UTF8, 932); }
inline std::string FromShiftJis(const std::string& sjis) { return Convert(sjis, 932, CP_UTF8); }
#else
inline std::string Convert(const std::string& text, const char* from, const char* to) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no converter");
    // Four output bytes per input byte leave room for growth, such as a one-byte half-width
    // katakana becoming three bytes of UTF-8. The extra 4 keep the buffer non-empty for empty
    // text.
    std::string out(text.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* dst = &out[0];
    size_t outLeft = out.size();
    const size_t r = iconv(cd, &in, &inLeft, &dst, &outLeft);
    // Closed before the result is looked at, so the throw below does not leak the descriptor.
    iconv_close(cd);
    if (r == static_cast<size_t>(-1)) throw std::runtime_error("not convertible: " + text);
    // outLeft counts the unwritten bytes. A three-byte kana gets a 16-byte buffer, fills 2 of them
    // as CP932, leaves 14, and the string shrinks to 2.
    out.resize(out.size() - outLeft);
    return out;
}
inline std::string ToShiftJis(const std::string& utf8) { return Convert(utf8, "UTF-8", "CP932"); }
inline std::string FromShiftJis(const std::string& sjis) { return Convert(sjis, "CP932", "UTF-8"); }
#endif

}  // namespace sjis_text
