/*
 * Shows failures through a replaceable box function and holds at most one message deferred by a
 * callback. ShowDeferred passes that message to Show, which opens nothing once the player has
 * suppressed the boxes.
 */
#include "FailureGuard.h"

#include "system/GlobalParameter.h"

namespace {

int DefaultMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
    return MessageBoxW(owner, text, caption, type);
}

FailureGuard::MessageBoxFunction BoxFunction = DefaultMessageBox;
bool IsErrorBoxSuppressed = false;
std::wstring DeferredMessage;
bool HasDeferredMessage = false;

}  // namespace

namespace FailureGuard {

MessageBoxFunction SetMessageBoxFunction(MessageBoxFunction function) {
    MessageBoxFunction previous = BoxFunction;
    BoxFunction = function != nullptr ? function : DefaultMessageBox;
    return previous;
}

int ShowBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
    return BoxFunction(LiveOwner(owner), text, caption, type);
}

HWND LiveOwner(HWND window) {
    return window != nullptr && IsWindow(window) ? window : nullptr;
}

void Show(const wchar_t* message) {
    if (IsErrorBoxSuppressed) return;
    HWND owner = GlobalParameter::GetInstance()->hWnd;
    ShowBox(owner, message, kErrorCaption, MB_OK);
    // ShowBox tests the owner again for each box, since the window can be destroyed while the
    // first one is open.
    if (ShowBox(owner, kSuppressQuestion, kSuppressCaption, MB_YESNO) == IDYES) {
        IsErrorBoxSuppressed = true;
    }
}

bool IsSuppressed() { return IsErrorBoxSuppressed; }

void SetSuppressed(bool suppressed) { IsErrorBoxSuppressed = suppressed; }

void Defer(const wchar_t* message) {
    if (HasDeferredMessage) return;
    DeferredMessage = message;
    HasDeferredMessage = true;
}

bool ShowDeferred() {
    if (!HasDeferredMessage) return false;
    // The message is taken out before Show because a box pumps messages: a callback failing
    // meanwhile can defer a new one without touching the text on display.
    std::wstring message;
    message.swap(DeferredMessage);
    HasDeferredMessage = false;
    Show(message.c_str());
    return true;
}

}  // namespace FailureGuard
