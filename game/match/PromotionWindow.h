#pragma once
// The question "promote?" for a committed move: a frame with a Yes and a No
// button whose pictures carry the question. Its creator adds its answer
// function with AddListener; it hears 1 for Yes, 0 for No.
#include "match/YesNoWindow.h"

class PromotionWindow : public YesNoWindow {
public:
    PromotionWindow();
    virtual ~PromotionWindow();

    // The buttons' listeners; id is the dialog's button id (see Id).
    static bool OnYes(int id);
    static bool OnNo(int id);
};
