// Stands in for the eye-catch's scene step until that scene exists: the sequence
// passes straight on to the next scene.
#include "SceneSteps.h"

int RunEyeCatchScene() { return 2; }
