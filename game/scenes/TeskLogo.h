#pragma once
// The maker's logo, the program's first scene: the picture on white for 210
// frames, coming up from black and going out through white. It ends itself;
// its step learns of the end through TeskLogoSceneState.
#include "actors/CharacterSystem.h"
#include "graphics/D3DSafeTexture.h"

// 0 no logo, 1 logo running, 2 logo finished.
extern int TeskLogoSceneState;

class TeskLogo : public Character {
public:
    TeskLogo();
    ~TeskLogo() override;
    int Update() override;
    int Draw() override;

    static bool OnFinished(int result);

    D3DSafeTexture Texture;

    // The timeline, in frames of the logo's own age.
    static constexpr uint32_t kFadeInFrame = 0;
    static constexpr uint32_t kFadeOutFrame = 150;
    static constexpr uint32_t kLastFrame = 209;
    static constexpr int32_t kFadeFrames = 60;
};
