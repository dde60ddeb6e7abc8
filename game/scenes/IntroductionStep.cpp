// Stands in for the introduction's scene step until that scene exists: the sequence
// passes straight on to the next scene.
#include "SceneSteps.h"

int RunIntroductionScene() { return 2; }
