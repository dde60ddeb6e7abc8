// Looks at the desktop from inside the Wine session for the end-to-end
// tests: the top-level windows with their places, the texts of dialog boxes
// (message boxes included) and the foreground window; and it stands in for
// another program. Prints one JSON object per line, UTF-8.
//   probe windows            every visible top-level window
//   probe activate HWND      brings the window to the foreground
//   probe move HWND X Y      moves the window's top-left corner there
//   probe window SECONDS     shows a window of its own for that long, as
//                            another program would
//   probe lock PATH SECONDS  holds the file open with no sharing for that long
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Measures first, then converts. The explicit length keeps the terminator out of the count, so the
// string is exactly as long as the converted bytes.
std::string Utf8(const std::wstring& text) {
    // WideCharToMultiByte treats a length of 0 as an error, so empty text never gets that far.
    if (text.empty()) return std::string();
    int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr,
                                   0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &out[0], size,
                        nullptr, nullptr);
    return out;
}

// Returns the text with its quotes, ready to paste into an object. Works byte by byte on UTF-8:
// bytes from 0x80 up pass through unchanged, and the cast to unsigned char keeps them from
// comparing as negative and being escaped as control characters.
std::string Json(const std::wstring& text) {
    std::string out = "\"";
    for (char c : Utf8(text)) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Text beyond 1023 characters is cut; a window without text gives an empty string.
std::wstring WindowText(HWND window) {
    wchar_t buffer[1024] = L"";
    GetWindowTextW(window, buffer, 1024);
    return buffer;
}

std::wstring ClassName(HWND window) {
    wchar_t buffer[256] = L"";
    GetClassNameW(window, buffer, 256);
    return buffer;
}

// Left, top, width, height, not the right and bottom edges: a window from (10,10) to (210,160)
// prints [10,10,200,150].
std::string Rect(const RECT& r) {
    char text[96];
    std::snprintf(text, sizeof text, "[%ld,%ld,%ld,%ld]", r.left, r.top, r.right - r.left,
                  r.bottom - r.top);
    return text;
}

// Receives the caller's vector through param. Returning TRUE keeps the enumeration going, also
// past children without text.
BOOL CALLBACK CollectChild(HWND child, LPARAM param) {
    auto* texts = reinterpret_cast<std::vector<std::wstring>*>(param);
    std::wstring text = WindowText(child);
    if (!text.empty()) texts->push_back(text);
    return TRUE;
}

BOOL CALLBACK PrintWindow(HWND window, LPARAM) {
    // TRUE here skips only this window; FALSE would end the whole listing.
    if (!IsWindowVisible(window)) return TRUE;
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    RECT outer;
    GetWindowRect(window, &outer);
    RECT client;
    GetClientRect(window, &client);
    // GetClientRect always starts at 0,0, so the client area is shifted to its place on the screen
    // and can be compared with the outer rectangle.
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    OffsetRect(&client, origin.x, origin.y);
    std::vector<std::wstring> texts;
    EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&texts));
    std::string children = "[";
    for (size_t i = 0; i < texts.size(); ++i) children += (i ? "," : "") + Json(texts[i]);
    children += "]";
    // The string fields bring their own quotes from Json. The handle is printed in decimal, the
    // form ParseWindow reads back.
    std::printf("{\"hwnd\":%llu,\"pid\":%lu,\"class\":%s,\"title\":%s,\"rect\":%s,\"client\":%s,"
                "\"style\":%lu,\"menu\":%d,\"foreground\":%d,\"texts\":%s}\n",
                static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)),
                static_cast<unsigned long>(pid), Json(ClassName(window)).c_str(),
                Json(WindowText(window)).c_str(), Rect(outer).c_str(), Rect(client).c_str(),
                static_cast<unsigned long>(GetWindowLongW(window, GWL_STYLE)),
                GetMenu(window) != nullptr ? 1 : 0, GetForegroundWindow() == window ? 1 : 0,
                children.c_str());
    return TRUE;
}

// Text that doesn't start with a number gives a null handle.
HWND ParseWindow(const char* text) {
    return reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::strtoull(text, nullptr, 10)));
}

int ShowOwnWindow(int seconds) {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"KvProbeWindow";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, L"KvProbeWindow", L"probe window", WS_OVERLAPPEDWINDOW, 10, 10,
                                  200, 150, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) return 1;
    ShowWindow(window, SW_SHOWNORMAL);
    SetForegroundWindow(window);
    // The signed difference in the loop survives the tick counter's wrap: from 0xFFFFFF00, one
    // second ends at 0x2E8, and the subtraction still yields 1000.
    DWORD end = GetTickCount() + static_cast<DWORD>(seconds) * 1000;
    while (static_cast<LONG>(end - GetTickCount()) > 0) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        Sleep(20);
    }
    return 0;
}

// Share mode 0 makes other opens fail until the handle closes. The file must already exist; if it
// can't be opened, returns 1 and prints nothing.
int LockFile(const char* path, int seconds) {
    HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    std::printf("locked\n");
    // Piped output is buffered, so without the flush a waiting reader would see the line only
    // after the lock had ended.
    std::fflush(stdout);
    Sleep(static_cast<DWORD>(seconds) * 1000);
    CloseHandle(file);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    std::string command = argc > 1 ? argv[1] : "windows";
    if (command == "windows") {
        EnumWindows(PrintWindow, 0);
        return 0;
    }
    if (command == "activate" && argc > 2) {
        HWND window = ParseWindow(argv[2]);
        return SetForegroundWindow(window) ? 0 : 1;
    }
    if (command == "move" && argc > 4) {
        HWND window = ParseWindow(argv[2]);
        // The flags make the null window and the zero size ignored, and leave the foreground
        // window as it was.
        return SetWindowPos(window, nullptr, std::atoi(argv[3]), std::atoi(argv[4]), 0, 0,
                            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) ? 0 : 1;
    }
    if (command == "lock" && argc > 3) return LockFile(argv[2], std::atoi(argv[3]));
    if (command == "window" && argc > 2) return ShowOwnWindow(std::atoi(argv[2]));
    // Reached by an unknown command and by a known one with too few arguments; 2 sets this apart
    // from the 1 of a command that failed.
    std::fprintf(stderr, "usage: probe windows | activate HWND | move HWND X Y | window SECONDS | lock PATH SECONDS\n");
    return 2;
}
