/*
 * Moves dialog widgets to the overlay layer and kills them as a group, skipping null pointers.
 */
#include "match/DialogWidgets.h"

namespace dialogwidgets {

void Raise(Character* widget) {
    widget->Priority = 0.0f;
    widget->IsOverlay = 1;
}

void KillAll(std::initializer_list<Character*> widgets) {
    for (Character* widget : widgets) {
        if (widget != nullptr) widget->Kill();
    }
}

}  // namespace dialogwidgets
