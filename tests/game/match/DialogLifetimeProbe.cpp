// GameMain, made after the entry point, deletes at exit a match dialog that
// is still open, and the dialog then leaves the list of open dialogs. This
// program does the same with an owner of its own: from the owner's
// destructor it answers the dialog through its button's listener, which
// finds the dialog only in a list that is still alive. Freed memory is
// overwritten (PoisonedFree.cpp), so that a list already destroyed cannot
// pass for a live one. Prints a line on success; exits with 1 otherwise.
// Runs in the run directory, for the dialog's pictures.
#include <cstdio>
#include <cstdlib>

#include <windows.h>

#include "GraphicsTestSupport.h"
#include "actors/CharacterSystem.h"
#include "graphics/DirectX9.h"
#include "match/UndoWindow.h"
#include "system/GlobalParameter.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

int Answers = 0;
bool Hear(int) {
    ++Answers;
    return true;
}

class LateOwner {
public:
    static LateOwner& Instance() {
        static LateOwner owner;
        return owner;
    }

    // What the match does in a later frame.
    void OpenDialog() {
        dialog_ = new UndoWindow;
        dialog_->AddListener(Hear);
    }

    ~LateOwner() {
        UndoWindow::OnYes(dialog_->Id());
        CharacterBase actors;  // as GameMain's teardown deletes what is left
        actors.DestroyAll();
        TheDirectX9.Release();
        if (Answers != 1) {
            std::fprintf(stderr, "the open dialogs' list was destroyed before the owner of a dialog\n");
            std::fflush(stderr);
            _exit(1);
        }
        std::printf("the open dialogs' list outlived the owner made after the entry point\n");
        std::fflush(stdout);
    }

private:
    // Only the device: nothing here may touch the list before the owner
    // exists, as nothing does before GameMain.
    LateOwner() : window_(kWidth, kHeight), dialog_(nullptr) {
        TheDirectX9.Init(window_.Handle(), kWidth, kHeight, true, false);
        GlobalParameter& parameter = *GlobalParameter::GetInstance();
        parameter.hWnd = window_.Handle();
        parameter.ScreenWidth = kWidth;
        parameter.ScreenHeight = kHeight;
    }
    LateOwner(const LateOwner&) = delete;
    LateOwner& operator=(const LateOwner&) = delete;

    gfxtest::TestWindow window_;
    UndoWindow* dialog_;
};

}  // namespace

int main() {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    try {
        LateOwner::Instance().OpenDialog();
    } catch (const wchar_t* message) {
        std::fprintf(stderr, "%ls\n", message);
        return 1;
    }
    return 0;
}
