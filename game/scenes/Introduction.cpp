/*
 * Puts two presenters on a studio stage and lets a script drive them. The constructor sets up
 * light and view, then loads models, script, balloon and music. Update hands the scene to the
 * interpreter, which calls back through CrossFade, ShowRemark, BeginEnding and Finish. A click
 * closes the balloon, and its listener releases the interpreter so that the script can move on.
 * Finish only records the end in IntroductionSceneState; ReleaseScene undoes the setup.
 */
#include "scenes/Introduction.h"

#include <d3dx9.h>

#include "AssetPaths.h"
#include "SceneSteps.h"
#include "graphics/D3DLight.h"
#include "graphics/D3DXToonShadedObject.h"
#include "graphics/DirectX9.h"
#include "scenes/Fade.h"
#include "scenes/Fukidasi.h"
#include "scenes/SceneLifetime.h"
#include "scenes/SceneView.h"
#include "sound/Sound.h"

int32_t IntroductionSceneState = 0;
Introduction* CurrentIntroduction = nullptr;

namespace {

const char kScriptPath[] = ".\\data\\scripts\\start.txt";
const char kMusicPath[] = ".\\data\\sounds\\introduction.ogg";
const wchar_t kFigure0Path[] = L".\\data\\graphics\\xfiles\\rilla_news.x";
const wchar_t kFigure1Path[] = L".\\data\\graphics\\xfiles\\sobelin_news.x";
constexpr int kEndlessLoops = -1;

// The presenters stand either side of the middle, turned a little toward
// each other: presenter 0 right, presenter 1 left.
constexpr float kFigureAngle = 0.25f;
constexpr float kFigureX = 0.75f;
constexpr float kFigureY = 0.1f;
constexpr float kFigureZ = 0.9f;

// The models' animation time counts frames.
void Animate(D3DXObject* model, uint32_t frame) {
    model->AdvanceTime(static_cast<double>(frame));
    model->UpdateAnimationBlend();
}

}  // namespace

// Every handle starts out empty (null, or -1 for the music) before the try block, because
// ReleaseScene may run after any of the loading steps has thrown.
Introduction::Introduction()
    : MusicSlot(-1),
      Light(nullptr),
      Stage(nullptr),
      Figure0(nullptr),
      Figure1(nullptr),
      Interpreter({}),
      Balloon(nullptr) {
    try {
        SetUpView();
        LoadModels();
        // A script that cannot be read is an empty one: the scene then ends
        // as if it had been read to its end.
        Interpreter.Script = ReadScript(kScriptPath);
        Balloon = new Fukidasi;
        Balloon->AddListener(OnBalloonClosed);
        MusicSlot = PlayMusic(kMusicPath, kEndlessLoops, 1.0f);
    } catch (...) {
        // Dead before it lived: the failure is shown once and the step
        // goes on to the match.
        ReleaseScene();
        Kill();
        throw;
    }
    // Made only once everything else has succeeded, so a failed construction leaves no cover
    // behind. The fade ends itself and needs no pointer here.
    new FadeIn(kFadeInFrames);
}

Introduction::~Introduction() { ReleaseScene(); }

void Introduction::SetUpView() {
    CreateSceneLight(Light, 0.2f, {-1.0f, -1.0f, 1.0f});
    SetUpSceneView(0.01f, 100.0f, D3DXVECTOR3(0.0f, 1.0f, -1.0f), D3DXVECTOR3(0.0f, 1.0f, 0.0f));
    TheDirectX9.SafeSetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}

void Introduction::LoadModels() {
    Stage = new D3DXObject;
    Stage->Load(AssetPaths::kStageModel);
    Figure0 = new D3DXToonShadedObject;
    Figure0->Load(kFigure0Path, nullptr);
    Figure0->AddAnimationBlend(IntroductionInterpreter::kRestAnimation, 0.0f);
    Figure1 = new D3DXToonShadedObject;
    Figure1->Load(kFigure1Path, nullptr);
}

// A constructor that throws gets no destructor call, so the catch block has to call this itself.
// The balloon is ended through Kill rather than delete, and the lighting and clear settings are
// put back for whatever is drawn next.
void Introduction::ReleaseScene() {
    if (Balloon != nullptr) Balloon->Kill();
    Balloon = nullptr;
    ReleaseSceneObject(Stage);
    ReleaseSceneObject(Figure0);
    ReleaseSceneObject(Figure1);
    StopMusic(MusicSlot);
    MusicSlot = -1;
    ReleaseSceneObject(Light);
    TheDirectX9.SafeSetRenderState(D3DRS_LIGHTING, TRUE);
    TheDirectX9.SetClearParameters(ClearParameters());
}

int Introduction::Update() {
    Interpreter.Update(*this);
    return 1;
}

int Introduction::Draw() {
    // The view is set again on every draw, replacing the one SetUpView began with.
    SetLookAtView(D3DXVECTOR3(0.0f, 1.0f, -1.7f), D3DXVECTOR3(0.0f, 0.65f, 1.7f));
    DrawFigure(Figure0, kFigureAngle, kFigureX);
    DrawFigure(Figure1, -kFigureAngle, -kFigureX);
    TheDirectX9.SafeSetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    TheDirectX9.SafeSetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    Animate(Stage, FrameCount);
    Stage->Draw();
    return 1;
}

void Introduction::DrawFigure(D3DXToonShadedObject* figure, float angle, float x) {
    D3DXMATRIX turn;
    D3DXMATRIX move;
    D3DXMatrixRotationY(&turn, angle);
    // The turn comes first in the product, so a figure rotates about its own origin and is then
    // moved. Figure0 gets angle 0.25 at x 0.75, Figure1 angle -0.25 at x -0.75.
    D3DXMatrixTranslation(&move, x, kFigureY, kFigureZ);
    *figure->GetWorldMatrix() = turn * move;
    Animate(figure, FrameCount);
    figure->Draw();
}

void Introduction::CrossFade(int presenter, int animationSet) {
    // Any presenter number other than 1 falls to Figure0.
    D3DXToonShadedObject* figure = presenter == 1 ? Figure1 : Figure0;
    figure->AddAnimationBlend(static_cast<UINT>(animationSet), kBlendFrames);
}

void Introduction::ShowRemark(int side, const std::string& text) { Balloon->SetText(side, text); }

// The cover takes 125 frames, slightly longer than the interpreter's 120-frame ending, so it is
// still up when the scene finishes.
void Introduction::BeginEnding() { new FadeOut(kFadeOutFrames); }

void Introduction::Finish() { IntroductionSceneState = 2; }

bool Introduction::OnBalloonClosed(int) {
    // A static listener has no object of its own, so it goes through the current scene, which may
    // be null.
    if (CurrentIntroduction != nullptr) CurrentIntroduction->Interpreter.Release();
    return true;
}

int RunIntroductionScene() {
    return SceneLifetime<Introduction>::Run(IntroductionSceneState, CurrentIntroduction,
                                            SceneLifetime<Introduction>::kEndScene);
}
