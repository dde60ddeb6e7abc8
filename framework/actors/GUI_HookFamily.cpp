/*
 * Keeps at most one message hook per family, set and removed through the active GUI_Input
 * platform, and filters out messages for other windows.
 */
#include "actors/GUI_HookFamily.h"

#include "actors/GUI_Input.h"
#include "system/GlobalParameter.h"

void GUI_HookFamily::Install() {
    if (hook_ == NULL) {
        hook_ = GUI_Input::ActivePlatform().setMessageHook(procedure_, GetCurrentThreadId());
    }
}

void GUI_HookFamily::Remove() {
    if (hook_ != NULL) {
        GUI_Input::ActivePlatform().unhook(hook_);
        // Clearing the handle lets the next first member install the hook again.
        hook_ = NULL;
    }
}

const MSG* GUI_HookFamily::WidgetMessage(int code, LPARAM lParam) {
    if (code != HC_ACTION) return nullptr;
    const MSG* message = reinterpret_cast<const MSG*>(lParam);
    if (message == nullptr || message->hwnd != GlobalParameter::GetInstance()->hWnd) return nullptr;
    return message;
}

LRESULT GUI_HookFamily::CallNext(int code, WPARAM wParam, LPARAM lParam) const {
    return GUI_Input::ActivePlatform().callNextHook(hook_, code, wParam, lParam);
}
