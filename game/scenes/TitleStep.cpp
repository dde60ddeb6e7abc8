// Stands in for the title's scene step until that scene exists: the sequence
// passes straight on to the next scene.
#include "SceneSteps.h"

int RunTitleScene() { return 2; }
