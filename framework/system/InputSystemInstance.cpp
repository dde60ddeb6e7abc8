// The program's one InputSystem. In a translation unit of its own so that a
// test that links the library without naming it starts no joystick report.
#include "system/InputSystem.h"

InputSystem TheInputSystem;
