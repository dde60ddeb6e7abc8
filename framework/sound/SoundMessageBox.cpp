/*
 * Sends the message boxes through two function pointers that start out at the system's own boxes.
 */
#include "SoundMessageBox.h"

namespace {

// A wrapper is needed because MessageBoxA uses the Windows API calling convention, which can
// differ from that of AnsiFunction.
int DefaultAnsi(HWND owner, const char* text, const char* caption, UINT type) {
    return MessageBoxA(owner, text, caption, type);
}

int DefaultWide(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
    return MessageBoxW(owner, text, caption, type);
}

}  // namespace

SoundMessageBox::AnsiFunction SoundMessageBox::ansi_ = DefaultAnsi;
SoundMessageBox::WideFunction SoundMessageBox::wide_ = DefaultWide;

int SoundMessageBox::ShowAnsi(HWND owner, const char* text, const char* caption, UINT type) {
    return ansi_(owner, text, caption, type);
}

int SoundMessageBox::ShowWide(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
    return wide_(owner, text, caption, type);
}

void SoundMessageBox::SetFunctions(AnsiFunction ansi, WideFunction wide) {
    // Null is replaced here, so the two show functions can call the pointers without a check.
    ansi_ = ansi != nullptr ? ansi : DefaultAnsi;
    wide_ = wide != nullptr ? wide : DefaultWide;
}
