#pragma once
// The eye-catch between the title and the introduction: the two hosts as
// players and as announcers on the stage, seen through the stage model's
// animated camera, with the station model drawn over everything through its
// own camera; the music starts after half a second and the picture fades to
// black before the scene reports its end. Its scene step RunEyeCatchScene
// (SceneSteps.h) makes it and learns from EyeCatchSceneState when it is over.
#include <cstdint>
#include <string>
#include <vector>

#include <d3dx9.h>

#include "actors/CharacterSystem.h"

class D3DLight;
class D3DXObject;
class D3DXToonShadedObject;
class EyeCatch;

// 0 no eye-catch; 1 running; 2 finished, on to the introduction.
extern int32_t EyeCatchSceneState;
extern EyeCatch* CurrentEyeCatch;

class EyeCatch : public Character {
public:
    // The timeline, in updates from the scene's first one.
    static constexpr uint32_t kMusicFrame = 30;
    static constexpr uint32_t kStationLastFrame = 119;
    static constexpr uint32_t kStageLastFrame = 359;
    static constexpr uint32_t kFadeFrame = 372;
    static constexpr int32_t kFadeFrames = 30;
    static constexpr uint32_t kEndFrame = 400;

    EyeCatch();
    ~EyeCatch() override;
    int Update() override;
    int Draw() override;

    // The camera among a model's frame names: the last one that contains
    // "Camera"; empty when none does.
    static std::string FindCameraName(const std::vector<std::string>& frameNames);
    // The view through the model's camera frame as its last update left it.
    // A model without that frame, or one whose frame matrix cannot be
    // inverted, gives the scene's starting view instead, so the picture
    // stays defined whatever the data holds.
    static D3DXMATRIX CameraView(const D3DXObject& model, const std::string& cameraName);
    // Eye (0, 0, -3) looking at the origin: the view the scene starts with.
    static D3DXMATRIX DefaultView();

    int32_t MusicSlot;
    D3DLight* Light;
    D3DXObject* StationModel;
    D3DXObject* StageModel;
    D3DXToonShadedObject* RillaPlayer;
    D3DXToonShadedObject* SobelinPlayer;
    D3DXToonShadedObject* SobelinAnnouncer;
    D3DXToonShadedObject* RillaAnnouncer;
    std::string StationCameraName;
    std::string StageCameraName;

private:
    void SetUpView();
    void LoadModels();
    void DrawHosts();
    // Frees what the scene holds; the destructor's work, also used when the
    // construction fails halfway.
    void ReleaseScene();
};
