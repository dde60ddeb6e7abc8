#pragma once
// The question "promote?" for a committed move: a frame with a Yes and a No
// button whose pictures carry the question. The answer reaches the dialog's
// own listeners through Character::Notify (1 Yes, 0 No); the dialog then
// ends itself and its widgets. Its listeners are added by its creator.
#include <cstdint>

#include "actors/CharacterSystem.h"

class GUI_Button;
class GUI_Window;

class PromotionWindow : public Character {
public:
    PromotionWindow();
    virtual ~PromotionWindow();

    virtual int Update() override;
    virtual int Draw() override;

    // The buttons' listeners; id is the dialog's button id (see Id).
    static bool OnYes(int id);
    static bool OnNo(int id);

    // The id that the dialog's buttons carry and that finds it again.
    int32_t Id() const { return DialogId; }

    GUI_Window* Window;
    GUI_Button* YesButton;
    GUI_Button* NoButton;

private:
    static bool Answer(int id, int answer);

    int32_t DialogId;
};
