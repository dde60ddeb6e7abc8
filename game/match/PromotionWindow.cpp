/*
 * Gives the shared yes-no window its promotion layout and its two answers, 1 and 0.
 */
#include "match/PromotionWindow.h"

namespace {

const YesNoWindow::Layout kLayout = {
    "GUIWindow_Promotion",
    {80, 72, 176, 104},
    {{0.0f, 0.625f, 0.375f, 0.75f}, {0.0f, 0.75f, 0.375f, 0.875f}, {0.0f, 0.875f, 0.375f, 1.0f}},
    {208, 72, 304, 104},
    {{0.375f, 0.625f, 0.75f, 0.75f}, {0.375f, 0.75f, 0.75f, 0.875f}, {0.375f, 0.875f, 0.75f, 1.0f}},
    {128, 160, 512, 320},
};

}  // namespace

PromotionWindow::PromotionWindow() {
    try {
        MakeButtonsAndWindow(kLayout, OnYes, OnNo);
    } catch (...) {
        // This class's destructor does not run when its constructor throws, so a half-built window
        // is given up here before the exception goes on.
        Abandon();
        throw;
    }
}

PromotionWindow::~PromotionWindow() {}

bool PromotionWindow::OnYes(int id) {
    return AnswerAs<PromotionWindow>(id, 1);
}

bool PromotionWindow::OnNo(int id) {
    return AnswerAs<PromotionWindow>(id, 0);
}
