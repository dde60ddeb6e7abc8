// Stands in for the match's scene step until that scene exists: the sequence
// passes straight on to the next scene.
#include "SceneSteps.h"

int RunStageRoomScene() { return 2; }
