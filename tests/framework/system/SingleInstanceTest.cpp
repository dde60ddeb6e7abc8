/*
 * Starts real copies of the helper program and judges SingleInstance by exit codes, window state
 * and the foreground window. HelperProcess owns one copy and closes it in its destructor, so the
 * mutex name the tests share is free for the next test. OwnWindow takes the foreground first,
 * which makes a later change of foreground visible. What another process does arrives late, so the
 * checks on it poll through WaitFor and pump this thread's messages meanwhile.
 */
#include "system/SingleInstance.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Must match the stand-in program next to this test.
constexpr wchar_t kHelperExe[] = L"framework_instance_helper.exe";
constexpr wchar_t kHelperMainClass[] = L"KvInstanceHelperMain";
constexpr wchar_t kHelperAuxClass[] = L"KvInstanceHelperAux";
constexpr DWORD kRefusedExitCode = 3;
constexpr DWORD kWaitMs = 15000;

std::wstring HelperPath() {
    wchar_t path[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring directory(path);
    // The substring keeps the last separator. Without one, npos + 1 wraps to 0, the directory is
    // empty and the bare file name remains.
    return directory.substr(0, directory.find_last_of(L"\\/") + 1) + kHelperExe;
}

template <typename Condition>
bool WaitFor(Condition condition) {
    // Only the sleeps are counted, 15000 / 20 = 750 of them, so a slow condition stretches the
    // real wait. The check after the loop covers the last sleep.
    for (DWORD waited = 0; waited < kWaitMs; waited += 20) {
        if (condition()) return true;
        Sleep(20);
    }
    return condition();
}

// One run of the stand-in program, closed and reaped when the test ends.
class HelperProcess {
public:
    explicit HelperProcess(const std::wstring& title) : title_(title) {
        // The path is quoted but the title is not. The helper reads only its first argument, so a
        // title with a space would be cut and MainWindow would not find the window.
        std::wstring commandLine = L"\"" + HelperPath() + L"\" " + title;
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        // CreateProcessW may write into the command line, so it gets the string's own mutable
        // buffer and not a literal.
        started_ = CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                                  nullptr, &startup, &process_) != FALSE;
        if (started_) CloseHandle(process_.hThread);
    }

    // A copy that was refused has no window and has already ended, so the wait returns at once. A
    // running copy gets WM_CLOSE by post, which does not block on its message loop, and is
    // terminated if it has not ended after kWaitMs.
    ~HelperProcess() {
        if (!started_) return;
        if (HWND window = MainWindow()) PostMessageW(window, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process_.hProcess, kWaitMs) != WAIT_OBJECT_0) {
            TerminateProcess(process_.hProcess, 1);
        }
        CloseHandle(process_.hProcess);
    }

    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    bool Started() const { return started_; }
    // Looked up afresh on each call, so it gives null before the window exists and after it is
    // gone. The title tells apart two copies that share the class name.
    HWND MainWindow() const { return FindWindowW(kHelperMainClass, title_.c_str()); }

    bool WaitForMainWindow() const {
        return WaitFor([this] {
            HWND window = MainWindow();
            return window != nullptr && IsWindowVisible(window);
        });
    }

    // The exit code, or STILL_ACTIVE when it has not ended in time.
    DWORD WaitForExit() const {
        WaitForSingleObject(process_.hProcess, kWaitMs);
        // Stays in place if the exit code cannot be read, so a failed query looks like a process
        // still running.
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }

private:
    std::wstring title_;
    PROCESS_INFORMATION process_ = {};
    bool started_ = false;
};

// A window of this test process, to hold the foreground while the helper runs.
class OwnWindow {
public:
    // The second object made in this process finds the class already registered. That registration
    // fails, and the window is created from the class the first one left behind.
    OwnWindow() {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"KvInstanceTestWindow";
        RegisterClassW(&windowClass);
        window_ = CreateWindowExW(0, L"KvInstanceTestWindow", L"instance test", WS_OVERLAPPEDWINDOW,
                                  200, 200, 300, 200, nullptr, nullptr, GetModuleHandleW(nullptr),
                                  nullptr);
        ShowWindow(window_, SW_SHOWNORMAL);
        SetForegroundWindow(window_);
    }
    ~OwnWindow() { DestroyWindow(window_); }
    OwnWindow(const OwnWindow&) = delete;
    OwnWindow& operator=(const OwnWindow&) = delete;

    HWND Handle() const { return window_; }

private:
    HWND window_;
};

// Activation reaches a window as messages to its thread, so the tests call this inside their waits
// to let a change of foreground take effect.
void PumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

TEST(SingleInstanceTest, SecondCopyBringsTheFirstMainWindowForwardAndEnds) {
    HelperProcess first(L"kv-instance-first");
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(first.WaitForMainWindow());
    HWND main = first.MainWindow();
    // Minimised so that the second copy has to restore the window as well as raise it. Making
    // OwnWindow afterwards moves the foreground away from the helper.
    ShowWindow(main, SW_MINIMIZE);
    OwnWindow own;
    PumpMessages();
    ASSERT_TRUE(IsIconic(main));

    HelperProcess second(L"kv-instance-second");
    ASSERT_TRUE(second.Started());
    // A second copy that wrongly kept running would give STILL_ACTIVE here after the wait, which
    // fails the test without hanging it.
    EXPECT_EQ(second.WaitForExit(), kRefusedExitCode);
    EXPECT_EQ(second.MainWindow(), nullptr);

    EXPECT_TRUE(WaitFor([&] {
        PumpMessages();
        return GetForegroundWindow() == main;
    }));
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_FALSE(IsIconic(main));
    // The hidden helper window belongs to the same program and is met before the main one, so a
    // search that took the first window found would have shown it.
    HWND hidden = FindWindowW(kHelperAuxClass, L"helper hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(IsWindowVisible(hidden));
}

// The caller here is the test program, whose file name differs from the helper's. The mutex name
// alone decides the refusal, while bringing a window forward also needs a matching file name.
TEST(SingleInstanceTest, CopyWithAnotherExeNameIsRefusedWithoutActivating) {
    HelperProcess first(L"kv-instance-other");
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(first.WaitForMainWindow());
    OwnWindow own;
    // The helper's window may still be coming forward when it is first seen:
    // wait until ours has held the foreground for a while.
    auto takeForeground = [&] {
        return WaitFor([&] {
            PumpMessages();
            SetForegroundWindow(own.Handle());
            return GetForegroundWindow() == own.Handle();
        });
    };
    ASSERT_TRUE(takeForeground());
    Sleep(300);
    ASSERT_TRUE(takeForeground());

    SingleInstance instance;
    EXPECT_FALSE(instance.Acquire(KalvendoInstanceMutexName));
    // There is no event to wait for when nothing should happen, so a wrong activation gets 200 ms
    // to show itself.
    Sleep(200);
    PumpMessages();
    EXPECT_EQ(GetForegroundWindow(), own.Handle());
}

TEST(SingleInstanceTest, WindowsMatchOnTheExactExeFileName) {
    HelperProcess first(L"kv-instance-match");
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(first.WaitForMainWindow());

    // The directory does not matter, the case of the file name does.
    EXPECT_TRUE(SingleInstance::ActivateRunningInstance(L"C:\\elsewhere\\FRAMEWORK_INSTANCE_HELPER.EXE"));
    EXPECT_FALSE(SingleInstance::ActivateRunningInstance(L"C:\\elsewhere\\framework_instance_helper.exe"));
    EXPECT_TRUE(WaitFor([&] {
        PumpMessages();
        return GetForegroundWindow() == first.MainWindow();
    }));
}

TEST(SingleInstanceTest, MutexIsFreeAgainAfterRelease) {
    {
        SingleInstance holder;
        ASSERT_TRUE(holder.Acquire(KalvendoInstanceMutexName));
        // The roles are swapped: this process holds the mutex and the helper is the copy that must
        // be refused.
        HelperProcess refused(L"kv-instance-refused");
        ASSERT_TRUE(refused.Started());
        EXPECT_EQ(refused.WaitForExit(), kRefusedExitCode);
        holder.Release();
        // The second call finds nothing left to give up and must do no harm, since Acquire has to
        // succeed afterwards.
        holder.Release();
    }
    SingleInstance again;
    EXPECT_TRUE(again.Acquire(KalvendoInstanceMutexName));
}

}  // namespace
