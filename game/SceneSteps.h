#pragma once
// The scene steps that GameMain calls once a frame in their scene state.
// Each creates its scene in its state 0 and reports 2 once the scene has
// finished (the title also 6 for Exit); the logo's step reports false when
// the logo is over.

bool RunTeskLogoScene();
int RunTitleScene();
int RunEyeCatchScene();
int RunIntroductionScene();
int RunStageRoomScene();
