#pragma once
// How the program shows a failure: the thrown message in an "Error" box,
// then the question whether to show such boxes again. Everything the system
// calls back (window procedure, hooks) catches its own failures and hands the
// message over with Defer; the message loop shows it when control is back in
// its hands, so no exception ever unwinds through the system's frames.
#include <string>
#include <windows.h>

namespace FailureGuard {

// The boxes: owner, text, caption and MB_ flags in, the button pressed out.
// Tests replace it; null restores MessageBoxW.
typedef int (*MessageBoxFunction)(HWND owner, const wchar_t* text, const wchar_t* caption,
                                  UINT type);
MessageBoxFunction SetMessageBoxFunction(MessageBoxFunction function);
int ShowBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);

// The window as owner while it exists, otherwise no owner: a box owned by a
// destroyed window would have nobody to come back to.
HWND LiveOwner(HWND window);

// Shows the message and the suppress question unless the player has
// already answered Yes.
void Show(const wchar_t* message);
bool IsSuppressed();
void SetSuppressed(bool suppressed);

// Keeps a message thrown inside a callback for the loop. Only the first one
// of a turn is kept: later ones are usually its consequences.
void Defer(const wchar_t* message);
// Shows a deferred message, if any; true when there was one.
bool ShowDeferred();

// Runs the function and turns a thrown message into its text. True when the
// function returned normally. A thrown object that is not a message is
// swallowed (message left empty).
template <typename Function>
bool Run(Function function, std::wstring& message) {
    try {
        function();
        return true;
    } catch (const wchar_t* text) {
        message = text != nullptr ? text : L"";
    } catch (const std::wstring& text) {
        message = text;
    } catch (...) {
        message.clear();
    }
    return false;
}

// Runs the function and hands a failure's message to the handler.
template <typename Function>
bool RunAndHandle(Function function, void (*handler)(const wchar_t*)) {
    std::wstring message;
    if (Run(function, message)) return true;
    if (!message.empty()) handler(message.c_str());
    return false;
}

// Runs the function; a failure is shown at once.
template <typename Function>
bool RunAndShow(Function function) {
    return RunAndHandle(function, Show);
}

// Runs the function inside a callback; a failure is deferred.
template <typename Function>
bool RunAndDefer(Function function) {
    return RunAndHandle(function, Defer);
}

}  // namespace FailureGuard

// The failure boxes' texts.
inline constexpr wchar_t kErrorCaption[] = L"Error";
inline constexpr wchar_t kSuppressQuestion[] = L"今後エラーメッセージの表示を抑制しますか？";
inline constexpr wchar_t kSuppressCaption[] = L"注意";
