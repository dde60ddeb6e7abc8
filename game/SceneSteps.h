#pragma once
// The scene steps that GameMain calls once a frame in their scene state.
// Each creates its scene in its state 0 and reports 2 once the scene has
// finished (the title also 6 for Exit); the logo's step reports false when
// the logo is over. A scene that cannot be made is reported and its step
// goes on as if it had finished, except the title's, which tries again.
// The scenes' objects live through SceneLifetime (scenes/SceneLifetime.h).

bool RunTeskLogoScene();
int RunTitleScene();
int RunEyeCatchScene();
int RunIntroductionScene();
int RunStageRoomScene();
