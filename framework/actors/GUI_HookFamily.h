#pragma once
// The WH_GETMESSAGE hook that one widget family shares: the family's first
// object installs it on the game thread and its last removes it.
//
// The hooks run inside the system's frames, where nothing may be thrown.
// They need no catch of their own: they only read the cursor and set the
// widgets' flags, which cannot fail, and leave the listeners (a button's
// click) to the widgets' updates, which run inside the frame's guard.
#include <algorithm>
#include <vector>
#include <windows.h>

class GUI_HookFamily {
public:
    explicit GUI_HookFamily(HOOKPROC procedure) : procedure_(procedure), hook_(NULL) {}

    // Installs the hook for the current thread unless it is installed.
    void Install();
    // Removes the hook when it is installed.
    void Remove();
    bool IsInstalled() const { return hook_ != NULL; }

    // The family's list: the first member to join installs the hook, the
    // last to leave removes it.
    template <typename Member>
    void Join(std::vector<Member*>& members, Member* member) {
        if (members.empty()) Install();
        members.push_back(member);
    }
    template <typename Member>
    void Leave(std::vector<Member*>& members, Member* member) {
        auto found = std::find(members.begin(), members.end(), member);
        if (found != members.end()) members.erase(found);
        if (members.empty()) Remove();
    }

    // The message of a hook call that the widgets should see: an HC_ACTION
    // call for the game's window (GlobalParameter::hWnd). Messages of the
    // process's other windows (the about box, a message box, a menu) are
    // not meant for the widgets. Null otherwise.
    static const MSG* WidgetMessage(int code, LPARAM lParam);

    // Passes the call on down the chain. The chain stays whole even while
    // the family is empty, since other hooks of the thread sit behind it.
    LRESULT CallNext(int code, WPARAM wParam, LPARAM lParam) const;

private:
    GUI_HookFamily(const GUI_HookFamily&) = delete;
    GUI_HookFamily& operator=(const GUI_HookFamily&) = delete;

    HOOKPROC procedure_;
    HHOOK hook_;
};
