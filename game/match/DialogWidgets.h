#pragma once
// What the two Yes/No dialogs of the match share: their widgets are actors
// of their own, drawn in the overlay layer above the dialog's frame, and a
// dialog whose construction fails leaves none of them behind.
#include <initializer_list>

#include "actors/CharacterSystem.h"

namespace dialogwidgets {

// Priority 0.0 in the overlay layer: above the window, which stays in the
// normal layer.
void Raise(Character* widget);
// Character::Kill on every widget that exists, in the order given.
void KillAll(std::initializer_list<Character*> widgets);

}  // namespace dialogwidgets
