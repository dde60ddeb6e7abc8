#include "match/YesNoWindow.h"

#include <utility>
#include <vector>

#include "AssetPaths.h"
#include "DialogIds.h"
#include "actors/GUI_Button.h"
#include "actors/GUI_Window.h"

namespace {

const float kWindowDepth = 0.35f;

// The open dialogs by number; one numbering for every kind. Made before the
// entry point and so destroyed after GameMain, whose teardown deletes a
// dialog still open.
std::vector<std::pair<int32_t, YesNoWindow*>> TheOpenDialogs;

std::vector<std::pair<int32_t, YesNoWindow*>>& OpenDialogs() {
    return TheOpenDialogs;
}

void Forget(int32_t id) {
    auto& open = OpenDialogs();
    for (auto it = open.begin(); it != open.end(); ++it) {
        if (it->first == id) {
            open.erase(it);
            return;
        }
    }
}

}  // namespace

const float YesNoWindow::kDepth = 0.15f;

YesNoWindow::YesNoWindow() : Window(nullptr), YesButton(nullptr), NoButton(nullptr), DialogId(DialogIds::Next()) {
    OpenDialogs().emplace_back(DialogId, this);
}

YesNoWindow::~YesNoWindow() {
    // After Answer or Abandon the entry is already gone and this finds nothing; otherwise it keeps
    // the list from holding a dangling pointer.
    Forget(DialogId);
}

int YesNoWindow::Update() {
    return 1;
}

int YesNoWindow::Draw() {
    return 1;
}

void YesNoWindow::MakeButtonsAndWindow(const Layout& layout, CharacterListener onYes, CharacterListener onNo) {
    YesButton = new GUI_Button(layout.yesRect, kDepth, AssetPaths::kCommonTexture, layout.yesUV[0], layout.yesUV[1],
                               layout.yesUV[2], AssetPaths::kClickSound, layout.windowName, DialogId);
    YesButton->AddListener(onYes);
    Raise(YesButton);
    NoButton = new GUI_Button(layout.noRect, kDepth, AssetPaths::kCommonTexture, layout.noUV[0], layout.noUV[1],
                              layout.noUV[2], AssetPaths::kClickSound, layout.windowName, DialogId);
    NoButton->AddListener(onNo);
    Raise(NoButton);
    Window = new GUI_Window(layout.windowName, layout.windowRect, kWindowDepth, AssetPaths::kWindowTexture);
}

void YesNoWindow::KillWidgets() {
    for (Character* widget : {static_cast<Character*>(YesButton), static_cast<Character*>(NoButton),
                              static_cast<Character*>(Window)}) {
        if (widget != nullptr) widget->Kill();
    }
}

void YesNoWindow::Abandon() {
    // Half a dialog would wait for an answer that can never come.
    KillWidgets();
    Forget(DialogId);
    Life = 0;
}

void YesNoWindow::Raise(Character* widget) {
    widget->Priority = 0.0f;
    widget->IsOverlay = 1;
}

YesNoWindow* YesNoWindow::Find(int32_t id) {
    for (const auto& entry : OpenDialogs()) {
        if (entry.first == id) return entry.second;
    }
    return nullptr;
}

void YesNoWindow::Answer(int answer) {
    // With the entry removed first, a further click that arrives while the listeners run gets null
    // from Find.
    Forget(DialogId);
    KillWidgets();
    // The listeners run before the dialog ends, so the match clears its
    // flags in this very frame.
    Notify(answer);
    Kill();
}
