#include "system/SettingsFile.h"

#include "system/GlobalParameter.h"
#include "system/TextConvert.h"

namespace SettingsFile {

namespace {

constexpr wchar_t kWarningCaption[] = L"警告";
constexpr wchar_t kNotWrittenText[] = L" に書き込めませんでした。設定は保存されていません。";

int SystemMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
    return MessageBoxW(owner, text, caption, type);
}

MessageBoxFunction Box = SystemMessageBox;

// A box owned by a window already destroyed would have nobody to come back
// to: the settings written at exit are saved after the window has gone.
HWND LiveOwner() {
    HWND window = GlobalParameter::GetInstance()->hWnd;
    return window != nullptr && IsWindow(window) ? window : nullptr;
}

}  // namespace

MessageBoxFunction SetMessageBoxFunction(MessageBoxFunction function) {
    MessageBoxFunction previous = Box;
    Box = function != nullptr ? function : SystemMessageBox;
    return previous;
}

void TellNotSaved(const std::string& path) {
    std::wstring name;
    ConvertToWideString(path, name);
    const std::wstring text = name + kNotWrittenText;
    Box(LiveOwner(), text.c_str(), kWarningCaption, MB_OK);
}

}  // namespace SettingsFile
