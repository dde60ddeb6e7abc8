#include "scenes/EyeCatch.h"

#include <cmath>

#include "AssetPaths.h"
#include "SceneSteps.h"
#include "graphics/D3DLight.h"
#include "graphics/D3DXToonShadedObject.h"
#include "graphics/DirectX9.h"
#include "scenes/Fade.h"
#include "scenes/SceneLifetime.h"
#include "scenes/SceneView.h"
#include "sound/Sound.h"

int32_t EyeCatchSceneState = 0;
EyeCatch* CurrentEyeCatch = nullptr;

namespace {

const wchar_t kStationPath[] = L".\\data\\graphics\\xfiles\\porvo_station.x";
const wchar_t kRillaPlayerPath[] = L".\\data\\graphics\\xfiles\\rilla_seiza_player.x";
const wchar_t kSobelinPlayerPath[] = L".\\data\\graphics\\xfiles\\sobelin_seiza_player.x";
const wchar_t kSobelinAnnouncerPath[] = L".\\data\\graphics\\xfiles\\sobelin_seiza_announcer.x";
const wchar_t kRillaAnnouncerPath[] = L".\\data\\graphics\\xfiles\\rilla_seiza_announcer.x";
const char kMusicPath[] = ".\\data\\sounds\\eyecatch.ogg";
const char kCameraMark[] = "Camera";
constexpr int kPlayOnce = 0;
constexpr D3DCOLOR kOpaqueBlack = 0xFF000000;

// The stage and the station run their cameras at a fraction of the scene's
// pace, each up to the last frame of its animation.
constexpr double kStationPace = 2.0;
constexpr double kStagePace = 6.0;
// The second player runs 5 % slow, so the two players drift out of step.
constexpr float kSlowPlayerPace = 0.95f;
constexpr float kHalfPi = 1.5707963f;

// Where the hosts sit: players facing each other over the board, the
// announcers at the back, turned a little towards the middle.
struct HostPlacement {
    D3DXToonShadedObject* EyeCatch::*model;
    float turn;  // about y, before the move
    float x, y, z;
    float pace;  // animation time per frame
};

constexpr HostPlacement kHosts[] = {
    {&EyeCatch::RillaPlayer, -kHalfPi, -0.6f, 0.1f, -0.725f, 1.0f},
    {&EyeCatch::SobelinPlayer, kHalfPi, 0.6f, 0.1f, -0.725f, kSlowPlayerPace},
    {&EyeCatch::SobelinAnnouncer, -0.2f, -0.6f, 0.1f, 0.9f, 1.0f},
    {&EyeCatch::RillaAnnouncer, 0.2f, 0.6f, 0.1f, 0.9f, 1.0f},
};

bool IsFinite(const D3DXMATRIX& m) {
    for (int i = 0; i < 16; ++i) {
        if (!std::isfinite(m[i])) return false;
    }
    return true;
}

}  // namespace

EyeCatch::EyeCatch()
    : MusicSlot(-1), Light(nullptr), StationModel(nullptr), StageModel(nullptr), RillaPlayer(nullptr),
      SobelinPlayer(nullptr), SobelinAnnouncer(nullptr), RillaAnnouncer(nullptr) {
    try {
        SetUpView();
        LoadModels();
        MusicSlot = LoadMusic(kMusicPath);
    } catch (...) {
        // Dead before it lived: the failure is shown once and the step
        // goes on to the introduction.
        ReleaseScene();
        Kill();
        throw;
    }
}

EyeCatch::~EyeCatch() { ReleaseScene(); }

void EyeCatch::SetUpView() {
    CreateSceneLight(Light, 0.5f, {1.0f, -1.0f, 1.0f});
    // The title's front view, but far enough for the whole stage.
    SetUpSceneView(0.5f, 100.0f, D3DXVECTOR3(0.0f, 0.0f, -3.0f), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    TheDirectX9.SafeSetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}

// Each pointer is set before its load, so that a failing load leaves
// everything made so far for ReleaseScene.
void EyeCatch::LoadModels() {
    StationModel = new D3DXObject;
    StationModel->Load(kStationPath);
    StageModel = new D3DXObject;
    StageModel->Load(AssetPaths::kStageModel);
    const struct {
        D3DXToonShadedObject* EyeCatch::*model;
        const wchar_t* path;
    } hosts[] = {
        {&EyeCatch::SobelinAnnouncer, kSobelinAnnouncerPath},
        {&EyeCatch::RillaAnnouncer, kRillaAnnouncerPath},
        {&EyeCatch::RillaPlayer, kRillaPlayerPath},
        {&EyeCatch::SobelinPlayer, kSobelinPlayerPath},
    };
    for (const auto& host : hosts) {
        this->*host.model = new D3DXToonShadedObject;
        (this->*host.model)->Load(host.path, nullptr);
    }
    std::vector<std::string> names;
    StationModel->GetFrameNames(names);
    StationCameraName = FindCameraName(names);
    names.clear();
    StageModel->GetFrameNames(names);
    StageCameraName = FindCameraName(names);
}

void EyeCatch::ReleaseScene() {
    // Hosts first, then the stage and the station.
    ReleaseSceneObject(RillaPlayer);
    ReleaseSceneObject(SobelinPlayer);
    ReleaseSceneObject(SobelinAnnouncer);
    ReleaseSceneObject(RillaAnnouncer);
    ReleaseSceneObject(StageModel);
    ReleaseSceneObject(StationModel);
    StopMusic(MusicSlot);
    MusicSlot = -1;
    ReleaseSceneObject(Light);
    TheDirectX9.SafeSetRenderState(D3DRS_LIGHTING, TRUE);
    TheDirectX9.SetClearParameters(ClearParameters());
}

std::string EyeCatch::FindCameraName(const std::vector<std::string>& frameNames) {
    std::string camera;
    for (const std::string& name : frameNames) {
        if (name.find(kCameraMark) != std::string::npos) camera = name;
    }
    return camera;
}

D3DXMATRIX EyeCatch::DefaultView() {
    return LookAtView(D3DXVECTOR3(0.0f, 0.0f, -3.0f), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
}

D3DXMATRIX EyeCatch::CameraView(const D3DXObject& model, const std::string& cameraName) {
    if (cameraName.empty()) return DefaultView();
    bool found = false;
    const D3DXMATRIX camera = model.GetFrameMatrix(cameraName.c_str(), &found);
    D3DXMATRIX view;
    if (!found || !IsFinite(camera) || D3DXMatrixInverse(&view, nullptr, &camera) == nullptr || !IsFinite(view))
        return DefaultView();
    return view;
}

int EyeCatch::Update() {
    if (FrameCount == kMusicFrame) StartMusic(MusicSlot, kPlayOnce, 1.0f);
    if (FrameCount <= kStationLastFrame) StationModel->AdvanceTime(FrameCount / kStationPace);
    StationModel->UpdateAnimationBlend();
    if (FrameCount <= kStageLastFrame) StageModel->AdvanceTime(FrameCount / kStagePace);
    StageModel->UpdateAnimationBlend();
    if (FrameCount == kFadeFrame) new FadeOut(kFadeFrames);
    if (FrameCount == kEndFrame) EyeCatchSceneState = 2;
    return 1;
}

void EyeCatch::DrawHosts() {
    for (const HostPlacement& host : kHosts) {
        D3DXToonShadedObject* model = this->*host.model;
        D3DXMATRIX turn, move;
        D3DXMatrixRotationY(&turn, host.turn);
        D3DXMatrixTranslation(&move, host.x, host.y, host.z);
        *model->GetWorldMatrix() = turn * move;
        model->AdvanceTime(static_cast<float>(FrameCount) * host.pace);
        model->UpdateAnimationBlend();
        model->Draw();
    }
}

// The stage and its hosts through the stage's camera; then, on a cleared
// depth buffer, the station through its own camera over all of it.
int EyeCatch::Draw() {
    TheDirectX9.SafeSetRenderState(D3DRS_ZENABLE, TRUE);
    const D3DXMATRIX stageView = CameraView(*StageModel, StageCameraName);
    TheDirectX9.SafeSetTransform(D3DTS_VIEW, &stageView);
    TheDirectX9.SafeSetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    TheDirectX9.SafeSetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    TheDirectX9.SafeSetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    StageModel->Draw();
    DrawHosts();
    TheDirectX9.GetDevice()->Clear(0, nullptr, D3DCLEAR_ZBUFFER, kOpaqueBlack, 1.0f, 0);
    const D3DXMATRIX stationView = CameraView(*StationModel, StationCameraName);
    TheDirectX9.SafeSetTransform(D3DTS_VIEW, &stationView);
    TheDirectX9.SafeSetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    StationModel->Draw();
    return 1;
}

int RunEyeCatchScene() {
    return SceneLifetime<EyeCatch>::Run(EyeCatchSceneState, CurrentEyeCatch,
                                        SceneLifetime<EyeCatch>::kEndScene);
}
