// The undo and promotion questions answered through real clicks on their
// buttons in a real window.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MatchScreen.h"
#include "actors/GUI_Button.h"
#include "actors/GUI_Static.h"
#include "actors/GUI_Window.h"
#include "match/PromotionWindow.h"
#include "match/UndoWindow.h"

namespace {

using matchscreen::MatchScreenTest;

// Hear is a free function with nothing to capture, so it leaves its answers in this shared list.
// SetUp empties it, and the looping tests empty it again for each dialog, or an earlier answer
// would be counted twice.
std::vector<int> Answers;
bool Hear(int answer) {
    Answers.push_back(answer);
    return true;
}

// A dialog as the match makes it: created, its answer function added.
struct DialogCase {
    const char* name;
    std::function<Character*()> open;
    int widgets;       // actors besides the dialog
    POINT yes, no;     // button centres on the screen, window unmoved
};

// Both dialogs go through the same steps. Their widget counts differ: undo puts 4 + 1 = 5 actors
// in the list and promotion 3 + 1 = 4.
const DialogCase kDialogs[] = {
    {"undo",
     [] {
         UndoWindow* dialog = new UndoWindow;
         dialog->AddListener(Hear);
         return static_cast<Character*>(dialog);
     },
     4, {256, 280}, {384, 280}},
    {"promotion",
     [] {
         PromotionWindow* dialog = new PromotionWindow;
         dialog->AddListener(Hear);
         return static_cast<Character*>(dialog);
     },
     3, {256, 248}, {384, 248}},
};

class MatchDialogsTest : public MatchScreenTest {
protected:
    void SetUp() override {
        MatchScreenTest::SetUp();
        Answers.clear();
    }
};

// Each dialog is opened afresh for each answer, because a click ends it. After the click, Update,
// Draw and Sweep are called one by one instead of through Frame, so that the answer and the sound
// are checked before the dialog is swept.
TEST_F(MatchDialogsTest, YesAnswersOneAndNoAnswersZeroAndEverythingGoes) {
    for (const DialogCase& dialog : kDialogs) {
        for (int answer : {1, 0}) {
            SCOPED_TRACE(std::string(dialog.name) + (answer ? " yes" : " no"));
            Answers.clear();
            RecordedSounds().clear();
            Character* opened = dialog.open();
            ASSERT_EQ(static_cast<size_t>(dialog.widgets + 1), CharacterList.size());
            Frame();  // the window hands its widgets their place
            Frame();
            EXPECT_TRUE(Answers.empty()) << "no answer without a click";

            const POINT button = answer ? dialog.yes : dialog.no;
            Click(button.x, button.y);
            Update();
            EXPECT_EQ(std::vector<int>{answer}, Answers);
            EXPECT_EQ(std::vector<std::string>{".\\data\\sounds\\click.wav"}, RecordedSounds());
            Draw();
            Sweep();
            EXPECT_FALSE(Alive(opened));
            EXPECT_TRUE(CharacterList.empty()) << "the widgets end with their dialog";

            Frame();
            EXPECT_EQ(std::vector<int>{answer}, Answers) << "one answer, once";
        }
    }
}

TEST_F(MatchDialogsTest, WidgetsDrawAboveTheirFrame) {
    UndoWindow* undo = new UndoWindow;
    for (Character* widget : {static_cast<Character*>(undo->Message), static_cast<Character*>(undo->YesButton),
                              static_cast<Character*>(undo->NoButton)}) {
        EXPECT_EQ(0.0f, widget->Priority);
        EXPECT_EQ(1, widget->IsOverlay);
    }
    EXPECT_EQ(CharacterSystem::kNoPriority, undo->Window->Priority);
    EXPECT_EQ(0, undo->Window->IsOverlay);
    EXPECT_EQ(CharacterSystem::kNoPriority, undo->Priority);
    EXPECT_EQ(0, undo->IsOverlay);
    EXPECT_EQ(CharacterSystem::kEndlessLife, undo->Life);

    // The question's picture covers the frame's panel where it lies.
    const gfxtest::Image withQuestion = Frame();
    undo->Message->SetVisible(false);
    const gfxtest::Image withoutQuestion = Frame();
    int changed = 0;
    // The question's area is 96 by 32 pixels, 3072 in all; 3072 / 10 = 307, so at least 308 of
    // them must change when the question is hidden.
    for (int y = 220; y < 252; ++y) {
        for (int x = 272; x < 368; ++x) changed += withQuestion.At(x, y) != withoutQuestion.At(x, y);
    }
    EXPECT_GT(changed, 96 * 32 / 10);
}

TEST_F(MatchDialogsTest, DraggedDialogTakesItsButtonsAlong) {
    for (const DialogCase& dialog : kDialogs) {
        SCOPED_TRACE(dialog.name);
        Answers.clear();
        dialog.open();
        Frame();
        // The top band of the frame, dragged 100 left and 60 down.
        Post(WM_MOUSEMOVE, 320, 170);
        Post(WM_LBUTTONDOWN, 320, 170);
        Post(WM_MOUSEMOVE, 220, 230);
        Frame();
        Post(WM_LBUTTONUP, 220, 230);
        Frame();
        Frame();
        Click(dialog.yes.x, dialog.yes.y);  // where Yes was: only the frame now
        Frame();
        EXPECT_TRUE(Answers.empty());
        // The drag is the difference of the two mouse positions: 220 - 320 = -100 and 230 - 170 =
        // 60. The undo dialog's Yes, first at (256, 280), is therefore expected at (156, 340).
        Click(dialog.yes.x - 100, dialog.yes.y + 60);
        Frame();
        EXPECT_EQ(std::vector<int>{1}, Answers);
        EXPECT_TRUE(CharacterList.empty());
    }
}

TEST_F(MatchDialogsTest, AnIdThatNamesNoOpenDialogIsIgnored) {
    UndoWindow* undo = new UndoWindow;
    undo->AddListener(Hear);
    PromotionWindow* promotion = new PromotionWindow;
    promotion->AddListener(Hear);
    const int undoId = undo->Id();
    const int promotionId = promotion->Id();
    EXPECT_NE(undoId, promotionId);

    // Ids of the other kind of dialog, of no dialog and of a dialog that has
    // already answered find nothing.
    EXPECT_TRUE(UndoWindow::OnYes(promotionId));
    EXPECT_TRUE(PromotionWindow::OnNo(undoId));
    EXPECT_TRUE(UndoWindow::OnYes(promotionId + 1000));
    // The handlers return true even when the id finds nothing, so only the answer list shows
    // whether a dialog was reached.
    EXPECT_TRUE(Answers.empty());
    EXPECT_TRUE(UndoWindow::OnNo(undoId));
    // The undo dialog has not been swept yet, but it has already answered No. A second answer to
    // the same id must be dropped in that gap too, which leaves the single 0.
    EXPECT_TRUE(UndoWindow::OnYes(undoId));
    EXPECT_EQ(std::vector<int>{0}, Answers);
    EXPECT_EQ(0, undo->Life);
    EXPECT_NE(0, promotion->Life) << "the other dialog stays open";
    Sweep();
    EXPECT_TRUE(PromotionWindow::OnYes(promotionId));
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector<int>{0, 1}), Answers);
    Sweep();
    EXPECT_TRUE(CharacterList.empty());
}

}  // namespace

namespace {

// Runs the action in a scratch run directory that has the dialogs' pictures
// but not their frame.
template <typename Action>
void WithoutWindowPicture(Action action) {
    // The action must not let an exception out, because the working directory is put back by an
    // ordinary call after it; the test wraps the opening in gfxtest::Thrown for this.
    const std::wstring scratch = gfxtest::ScratchDir();
    CreateDirectoryW((scratch + L"data").c_str(), nullptr);
    CreateDirectoryW((scratch + L"data\\graphics").c_str(), nullptr);
    // The copy is made while the relative source path still starts from the real run directory. If
    // it fails, the assertion leaves only this helper: the action is not run, the caller's text
    // stays empty and its search for window.tga fails as well.
    ASSERT_TRUE(CopyFileW(L".\\data\\graphics\\stage_common.tga",
                          (scratch + L"data\\graphics\\stage_common.tga").c_str(), FALSE));
    wchar_t here[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, here);
    SetCurrentDirectoryW(scratch.c_str());
    action();
    SetCurrentDirectoryW(here);
}

// A constructor that throws gives its caller no pointer, so widgets made before the failure can
// only be found through the actor list. After the sweep that list must be empty and the buttons'
// hook gone.
TEST_F(MatchDialogsTest, DialogThatCannotBeMadeLeavesNoWidgetBehind) {
    const std::function<void()> opens[] = {[] { new UndoWindow; }, [] { new PromotionWindow; }};
    for (const auto& open : opens) {
        std::wstring thrown;
        WithoutWindowPicture([&] { thrown = gfxtest::Thrown(open); });
        EXPECT_NE(std::wstring::npos, thrown.find(L"window.tga")) << "the frame's picture was the missing one";
        Sweep();
        EXPECT_TRUE(CharacterList.empty());
        EXPECT_FALSE(GUI_Button::IsHookInstalled());
    }
}

}  // namespace
