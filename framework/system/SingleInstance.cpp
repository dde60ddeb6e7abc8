#include "SingleInstance.h"

#include <shlwapi.h>
#include <tlhelp32.h>

#include <cwchar>

namespace {

constexpr int kPathLength = MAX_PATH;

// Only a visible window that no other window owns can be the running copy's
// main window: a program also has hidden helper windows and owned popups.
bool IsMainWindowCandidate(HWND window) {
    return IsWindowVisible(window) && GetWindow(window, GW_OWNER) == nullptr;
}

bool HasSameExeFileName(HWND window, const wchar_t* ownExePath) {
    wchar_t exeName[kPathLength];
    if (GetWindowProcessExeName(window, exeName, kPathLength) != 0) return false;
    // An exact comparison: lstrcmpW would match names that merely sort alike.
    return wcscmp(PathFindFileNameW(exeName), PathFindFileNameW(ownExePath)) == 0;
}

bool FindProcessExeName(HANDLE snapshot, DWORD processId, wchar_t* buffer, int bufferSize) {
    PROCESSENTRY32W entry;
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == processId) {
            lstrcpynW(buffer, entry.szExeFile, bufferSize);
            return true;
        }
        entry.dwSize = sizeof(entry);
    }
    return false;
}

}  // namespace

SingleInstance::SingleInstance() : mutex_(nullptr) {}

SingleInstance::~SingleInstance() { Release(); }

bool SingleInstance::Acquire(const wchar_t* mutexName) {
    mutex_ = CreateMutexW(nullptr, TRUE, mutexName);
    if (mutex_ == nullptr) return false;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return true;

    // The handle is only a second reference to the other copy's mutex: keeping
    // it would keep the mutex alive for as long as this process lingers.
    CloseHandle(mutex_);
    mutex_ = nullptr;
    wchar_t ownPath[kPathLength] = L"";
    GetModuleFileNameW(nullptr, ownPath, kPathLength);
    ActivateRunningInstance(ownPath);
    return false;
}

void SingleInstance::Release() {
    if (mutex_ == nullptr) return;
    ReleaseMutex(mutex_);
    CloseHandle(mutex_);
    mutex_ = nullptr;
}

bool SingleInstance::ActivateRunningInstance(const wchar_t* ownExePath) {
    return EnumWindows(ActivateInstanceWindowProc, reinterpret_cast<LPARAM>(ownExePath)) != FALSE;
}

BOOL CALLBACK ActivateInstanceWindowProc(HWND window, LPARAM ownExePath) {
    if (!IsMainWindowCandidate(window)) return TRUE;
    if (!HasSameExeFileName(window, reinterpret_cast<const wchar_t*>(ownExePath))) return TRUE;
    ShowWindow(window, SW_SHOWNORMAL);
    SetForegroundWindow(window);
    return FALSE;
}

int GetWindowProcessExeName(HWND window, wchar_t* buffer, int bufferSize) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 1;
    const bool found = FindProcessExeName(snapshot, processId, buffer, bufferSize);
    CloseHandle(snapshot);
    return found ? 0 : 1;
}
