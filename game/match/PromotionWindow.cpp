#include "match/PromotionWindow.h"

#include "actors/GUI_Button.h"
#include "actors/GUI_Window.h"
#include "match/DialogIds.h"
#include "match/DialogWidgets.h"

namespace {

const char kWindowName[] = "GUIWindow_Promotion";
const wchar_t kCommonTexture[] = L".\\data\\graphics\\stage_common.tga";
const wchar_t kWindowTexture[] = L".\\data\\graphics\\window.tga";
const char kClickSound[] = ".\\data\\sounds\\click.wav";
const float kDepth = 0.15f;
const float kWindowDepth = 0.35f;

// Relative to the window's top-left corner, except the window's own.
constexpr float kYesRect[4] = {80, 72, 176, 104};
constexpr float kYesUV[3][4] = {{0.0f, 0.625f, 0.375f, 0.75f}, {0.0f, 0.75f, 0.375f, 0.875f},
                                {0.0f, 0.875f, 0.375f, 1.0f}};
constexpr float kNoRect[4] = {208, 72, 304, 104};
constexpr float kNoUV[3][4] = {{0.375f, 0.625f, 0.75f, 0.75f}, {0.375f, 0.75f, 0.75f, 0.875f},
                               {0.375f, 0.875f, 0.75f, 1.0f}};
constexpr float kWindowRect[4] = {128, 160, 512, 320};

typedef DialogIds<PromotionWindow> Ids;

}  // namespace

PromotionWindow::PromotionWindow() : Window(nullptr), YesButton(nullptr), NoButton(nullptr) {
    DialogId = Ids::Add(this);
    try {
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
        dialogwidgets::KillAll({YesButton, NoButton, Window});
        Ids::Remove(DialogId);
        Life = 0;
        throw;
    }
}

PromotionWindow::~PromotionWindow() {
    Ids::Remove(DialogId);
}

int PromotionWindow::Update() {
    return 1;
}

int PromotionWindow::Draw() {
    return 1;
}

bool PromotionWindow::OnYes(int id) {
    return Answer(id, 1);
}

bool PromotionWindow::OnNo(int id) {
    return Answer(id, 0);
}

bool PromotionWindow::Answer(int id, int answer) {
    PromotionWindow* dialog = Ids::Take(id);
    if (dialog == nullptr) return true;
    dialogwidgets::KillAll({dialog->YesButton, dialog->NoButton, dialog->Window});
    dialog->Notify(answer);
    dialog->Kill();
    return true;
}
