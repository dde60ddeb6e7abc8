/*
 * Defines the one shared callback list, which starts out empty.
 */
#include "ScreenModeCallbacks.h"

std::vector<ScreenModeCallback> ScreenModeCallbackList;
