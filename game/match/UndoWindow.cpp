#include "match/UndoWindow.h"

#include "actors/GUI_Button.h"
#include "actors/GUI_Static.h"
#include "actors/GUI_Window.h"
#include "match/DialogIds.h"
#include "match/DialogWidgets.h"

namespace {

const char kWindowName[] = "GUIWindow_Undo";
const wchar_t kCommonTexture[] = L".\\data\\graphics\\stage_common.tga";
const wchar_t kWindowTexture[] = L".\\data\\graphics\\window.tga";
const char kClickSound[] = ".\\data\\sounds\\click.wav";
const float kDepth = 0.15f;
const float kWindowDepth = 0.35f;

// Relative to the window's top-left corner, except the window's own.
constexpr float kMessageRect[4] = {144, 60, 240, 92};
constexpr float kMessageUV[4] = {0.51f, 0.0f, 0.875f, 0.125f};
constexpr float kYesRect[4] = {80, 104, 176, 136};
constexpr float kYesUV[3][4] = {{0.0f, 0.25f, 0.375f, 0.375f}, {0.0f, 0.375f, 0.375f, 0.5f},
                                {0.0f, 0.5f, 0.375f, 0.625f}};
constexpr float kNoRect[4] = {208, 104, 304, 136};
constexpr float kNoUV[3][4] = {{0.375f, 0.25f, 0.75f, 0.375f}, {0.375f, 0.375f, 0.75f, 0.5f},
                               {0.375f, 0.5f, 0.75f, 0.625f}};
constexpr float kWindowRect[4] = {128, 160, 512, 336};

typedef DialogIds<UndoWindow> Ids;

}  // namespace

UndoWindow::UndoWindow() : Window(nullptr), YesButton(nullptr), NoButton(nullptr), Message(nullptr) {
    DialogId = Ids::Add(this);
    try {
        Message = new GUI_Static(kMessageRect, kDepth, kCommonTexture, kMessageUV, kWindowName);
        dialogwidgets::Raise(Message);
        YesButton = new GUI_Button(kYesRect, kDepth, kCommonTexture, kYesUV[0], kYesUV[1], kYesUV[2], kClickSound,
                                   kWindowName, DialogId);
        YesButton->AddListener(OnYes);
        dialogwidgets::Raise(YesButton);
        NoButton = new GUI_Button(kNoRect, kDepth, kCommonTexture, kNoUV[0], kNoUV[1], kNoUV[2], kClickSound,
                                  kWindowName, DialogId);
        NoButton->AddListener(OnNo);
        dialogwidgets::Raise(NoButton);
        Window = new GUI_Window(kWindowName, kWindowRect, kWindowDepth, kWindowTexture);
    } catch (...) {
        // Half a dialog would wait for an answer that can never come.
        dialogwidgets::KillAll({YesButton, NoButton, Window, Message});
        Ids::Remove(DialogId);
        Life = 0;
        throw;
    }
}

UndoWindow::~UndoWindow() {
    Ids::Remove(DialogId);
}

int UndoWindow::Update() {
    return 1;
}

int UndoWindow::Draw() {
    return 1;
}

bool UndoWindow::OnYes(int id) {
    return Answer(id, 1);
}

bool UndoWindow::OnNo(int id) {
    return Answer(id, 0);
}

bool UndoWindow::Answer(int id, int answer) {
    UndoWindow* dialog = Ids::Take(id);
    if (dialog == nullptr) return true;
    dialogwidgets::KillAll({dialog->YesButton, dialog->NoButton, dialog->Window, dialog->Message});
    dialog->Notify(answer);
    dialog->Kill();
    return true;
}
