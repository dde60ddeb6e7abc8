#pragma once
// The introduction: two toon-shaded presenters in the news studio talk to
// each other in a speech balloon, one remark after the other, as the script
// data\scripts\start.txt says; the player moves it on by clicking. When the
// script has run out the scene fades to black and reports that it has
// finished. Its scene step RunIntroductionScene (SceneSteps.h) makes it and
// learns from IntroductionSceneState when it is over.
#include <cstdint>
#include <string>

#include "actors/CharacterSystem.h"
#include "scenes/IntroductionInterpreter.h"

class D3DLight;
class D3DXObject;
class D3DXToonShadedObject;
class Fukidasi;
class Introduction;

// 0 no scene, 1 running, 2 finished.
extern int32_t IntroductionSceneState;
extern Introduction* CurrentIntroduction;

class Introduction : public Character, private IntroductionInterpreter::Scene {
public:
    static constexpr float kBlendFrames = 10.0f;
    static constexpr int32_t kFadeInFrames = 30;
    static constexpr int32_t kFadeOutFrames = 125;

    Introduction();
    ~Introduction() override;
    int Update() override;
    int Draw() override;

    static bool OnBalloonClosed(int result);

    int32_t MusicSlot;
    D3DLight* Light;
    D3DXObject* Stage;
    D3DXToonShadedObject* Figure0;
    D3DXToonShadedObject* Figure1;
    IntroductionInterpreter Interpreter;
    Fukidasi* Balloon;

private:
    void SetUpView();
    void LoadModels();
    void DrawFigure(D3DXToonShadedObject* figure, float angle, float x);
    // Frees what the scene holds; the destructor's work, also used when the
    // construction fails halfway.
    void ReleaseScene();

    void CrossFade(int presenter, int animationSet) override;
    void ShowRemark(int side, const std::string& text) override;
    void BeginEnding() override;
    void Finish() override;
};
