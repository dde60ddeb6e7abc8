#pragma once
// The question "take back the last pair of moves?": a framed picture with a
// Yes and a No button. Its creator adds its answer function with
// AddListener; it hears 1 for Yes, 0 for No.
#include "match/YesNoWindow.h"

class GUI_Static;

class UndoWindow : public YesNoWindow {
public:
    UndoWindow();
    virtual ~UndoWindow();

    // The buttons' listeners; id is the dialog's button id (see Id).
    static bool OnYes(int id);
    static bool OnNo(int id);

    GUI_Static* Message;

protected:
    // The buttons, the window, then the question's picture.
    void KillWidgets() override;
};
