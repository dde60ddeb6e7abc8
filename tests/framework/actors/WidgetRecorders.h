#pragma once
// What the widgets tell the world in a test: the values their listeners
// hear, and the message boxes of the actor system (which no test may show).
#include <string>
#include <vector>
#include <windows.h>

namespace widget_recorders {

inline std::vector<int> Heard;
inline bool Listen(int value) {
    Heard.push_back(value);
    return true;
}

inline std::vector<std::wstring> Boxes;
inline int RecordBox(const wchar_t* text, const wchar_t*, unsigned) {
    Boxes.push_back(text);
    return IDNO;  // never suppress
}

}  // namespace widget_recorders
