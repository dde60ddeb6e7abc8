#pragma once
// The functions called after every change of the screen size, through which
// what depends on the size (the speech balloons' font) is rebuilt. The list
// lives below the application object, which calls it as
// GameMain::ScreenModeCallbacks, so that a scene keeps its entries in it
// without linking the application object. Made before the program's entry
// point and destroyed at exit.
#include <vector>

typedef void (*ScreenModeCallback)(int);

extern std::vector<ScreenModeCallback> ScreenModeCallbackList;
