#pragma once
// What the match's two Yes/No questions share: a dialog frame with a Yes and
// a No button, whose answer reaches the dialog's own listeners through
// Character::Notify (1 Yes, 0 No), after which the dialog ends itself and its
// widgets. The widgets are actors of their own; the dialog keeps plain
// pointers to them and ends them with Character::Kill.
//
// A button's id is a plain int, and so is its listener's argument: every
// dialog gets a number, and the listener finds its dialog by that number, so
// no pointer travels through an int. Once a dialog has answered its number
// finds nothing, so it never answers twice.
#include <cstdint>

#include "actors/CharacterSystem.h"

class GUI_Button;
class GUI_Window;

class YesNoWindow : public Character {
public:
    virtual ~YesNoWindow();

    virtual int Update() override;
    virtual int Draw() override;

    // The id that the dialog's buttons carry.
    int32_t Id() const { return DialogId; }

    GUI_Window* Window;
    GUI_Button* YesButton;
    GUI_Button* NoButton;

    // Rectangles of the buttons relative to the window's top-left corner;
    // the window's on the screen. UV rectangles: normal, hover, pressed.
    struct Layout {
        const char* windowName;
        float yesRect[4];
        float yesUV[3][4];
        float noRect[4];
        float noUV[3][4];
        float windowRect[4];
    };

protected:

    YesNoWindow();
    // The Yes button, the No button and then the window, each button with
    // its listener and drawn above the window.
    void MakeButtonsAndWindow(const Layout& layout, CharacterListener onYes, CharacterListener onNo);
    // Kills the Yes button, the No button and the window.
    virtual void KillWidgets();
    // For a constructor that fails: the widgets made so far are killed and
    // the dialog leaves the actor list without an answer.
    void Abandon();
    // Priority 0.0 in the overlay layer: above the window, which keeps the
    // normal layer.
    static void Raise(Character* widget);

    // The answer of the dialog of that id, when it is open and of the kind
    // given.
    template <class Kind>
    static bool AnswerAs(int id, int answer) {
        YesNoWindow* dialog = Find(id);
        if (dynamic_cast<Kind*>(dialog) == nullptr) return true;
        dialog->Answer(answer);
        return true;
    }

    static const float kDepth;

private:
    static YesNoWindow* Find(int32_t id);
    void Answer(int answer);

    int32_t DialogId;
};
