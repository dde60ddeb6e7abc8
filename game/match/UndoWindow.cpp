/*
 * Builds the undo question from a picture and the shared buttons and window, and routes each
 * button's click by dialog id to AnswerAs, which ends the dialog after telling its listeners.
 */
#include "match/UndoWindow.h"

#include "AssetPaths.h"
#include "actors/GUI_Static.h"

namespace {

const YesNoWindow::Layout kLayout = {
    "GUIWindow_Undo",
    {80, 104, 176, 136},
    {{0.0f, 0.25f, 0.375f, 0.375f}, {0.0f, 0.375f, 0.375f, 0.5f}, {0.0f, 0.5f, 0.375f, 0.625f}},
    {208, 104, 304, 136},
    {{0.375f, 0.25f, 0.75f, 0.375f}, {0.375f, 0.375f, 0.75f, 0.5f}, {0.375f, 0.5f, 0.75f, 0.625f}},
    {128, 160, 512, 336},
};
// Relative to the window, like the buttons.
constexpr float kMessageRect[4] = {144, 60, 240, 92};
constexpr float kMessageUV[4] = {0.51f, 0.0f, 0.875f, 0.125f};

}  // namespace

UndoWindow::UndoWindow() : Message(nullptr) {
    try {
        Message = new GUI_Static(kMessageRect, kDepth, AssetPaths::kCommonTexture, kMessageUV, kLayout.windowName);
        Raise(Message);
        MakeButtonsAndWindow(kLayout, OnYes, OnNo);
    } catch (...) {
        // The destructor of an object whose constructor throws does not run, so the widgets are
        // killed here. The call reaches this class's KillWidgets, which skips Message if it is
        // still null.
        Abandon();
        throw;
    }
}

UndoWindow::~UndoWindow() {}

bool UndoWindow::OnYes(int id) {
    return AnswerAs<UndoWindow>(id, 1);
}

bool UndoWindow::OnNo(int id) {
    return AnswerAs<UndoWindow>(id, 0);
}

void UndoWindow::KillWidgets() {
    YesNoWindow::KillWidgets();
    if (Message != nullptr) Message->Kill();
}
