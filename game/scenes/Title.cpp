/*
 * Runs the main menu, with shogi pieces tumbling between a wallpaper and a logo. RunTitleScene
 * makes and ends the scene according to TitleState, and the button listeners steer it by writing
 * that state: Start leads through 3 and 4 to 2, the options dialog holds it at 5 and returns it to
 * 1, and Exit sets 6. Update acts on the state and moves the pieces. The buttons live in globals
 * that kButtons points to, so there can be only one title at a time.
 */
#include "scenes/Title.h"

#include "AssetPaths.h"
#include "SceneSteps.h"
#include "actors/GUI_Button.h"
#include "graphics/D3DLight.h"
#include "graphics/D3DXToonShadedObject.h"
#include "graphics/DirectX9.h"
#include "graphics/ScreenVertex.h"
#include "scenes/Fade.h"
#include "scenes/OptionWindow.h"
#include "scenes/SceneLifetime.h"
#include "scenes/SceneView.h"
#include "sound/Sound.h"
#include "system/Rand.h"

int32_t TitleState = 0;
Title* CurrentTitle = nullptr;
GUI_Button* TitleStartButton = nullptr;
GUI_Button* TitleOptionButton = nullptr;
GUI_Button* TitleExitButton = nullptr;
OptionWindow* TitleOptionWindow = nullptr;

namespace {

const wchar_t kLogoPath[] = L".\\data\\graphics\\logo.tga";
const wchar_t kWallpaperPath[] = L".\\data\\graphics\\wallpaper.bmp";
const char kMusicPath[] = ".\\data\\sounds\\title.ogg";
constexpr int kEndlessLoops = -1;
constexpr float kButtonDepth = 0.5f;
constexpr D3DCOLOR kOpaqueWhite = 0xFFFFFFFF;

// By piece index.
const wchar_t* const kPieceModels[Title::kPieceCount] = {
    AssetPaths::kPawnModel, AssetPaths::kLanceModel, AssetPaths::kKnightModel,
    AssetPaths::kSilverModel, AssetPaths::kGoldModel, AssetPaths::kRookModel,
    AssetPaths::kBishopModel, AssetPaths::kKingModel, AssetPaths::kJewelKingModel,
};

// The pieces drift in stored units, which the world matrix scales by 10.
constexpr double kSpread = 0.4;
constexpr double kHalfSpread = 0.2;
constexpr double kDepthSpread = 0.2;
constexpr double kHalfDepthSpread = 0.1;
constexpr float kFloor = -0.3f;
constexpr float kDrift = 0.0005f;
constexpr float kTumble = 0.01f;
constexpr float kWorldScale = 10.0f;
constexpr double kTwoPi = 2.0 * 3.1415;

// The field global holds the address of a button's pointer, so one table serves to make, enable
// and release the buttons.
struct ButtonSpec {
    GUI_Button** global;
    float rect[4];
    float uv[3][4];  // normal, hover, pressed
    CharacterListener listener;
};

// Each button is 192 x 48, with 64 from one top to the next. Exit's pressed picture lies in the
// right half of the texture beside its normal one, not below its hover picture as with the other
// two.
const ButtonSpec kButtons[] = {
    {&TitleStartButton,
     {224, 280, 416, 328},
     {{0.0f, 0.0f, 0.5f, 0.125f}, {0.0f, 0.125f, 0.5f, 0.25f}, {0.0f, 0.25f, 0.5f, 0.375f}},
     Title::OnStart},
    {&TitleOptionButton,
     {224, 344, 416, 392},
     {{0.5f, 0.0f, 1.0f, 0.125f}, {0.5f, 0.125f, 1.0f, 0.25f}, {0.5f, 0.25f, 1.0f, 0.375f}},
     Title::OnOption},
    {&TitleExitButton,
     {224, 408, 416, 456},
     {{0.0f, 0.375f, 0.5f, 0.5f}, {0.0f, 0.5f, 0.5f, 0.625f}, {0.5f, 0.375f, 1.0f, 0.5f}},
     Title::OnExit},
};

double NextReal() { return Rand::GetInstance().NextReal(); }

// A stored coordinate: r x spread - half the spread, plus a shift.
float Scatter(double spread, double half, double shift = 0.0) {
    // With spread 0.4 and half 0.2, a random 0.25 gives -0.1; a shift of 0.4 turns that into 0.3.
    return static_cast<float>((NextReal() * spread - half) + shift);
}

// One picture over the virtual screen rectangle at a depth.
void DrawPicture(D3DSafeTexture* texture, float left, float top, float right, float bottom, float z) {
    ScreenVertexTex vertices[4] = {
        {left, top, z, 1.0f, kOpaqueWhite, 0.0f, 0.0f},
        {right, top, z, 1.0f, kOpaqueWhite, 1.0f, 0.0f},
        {left, bottom, z, 1.0f, kOpaqueWhite, 0.0f, 1.0f},
        {right, bottom, z, 1.0f, kOpaqueWhite, 1.0f, 1.0f},
    };
    TheDirectX9.SafeSetTexture(0, texture);
    DrawScreenPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, vertices, sizeof(ScreenVertexTex));
}

}  // namespace

void SetTitleButtonsEnabled(bool enabled) {
    for (const ButtonSpec& spec : kButtons) {
        if (*spec.global != nullptr) (*spec.global)->SetEnabled(enabled);
    }
}

// The members start out empty because a throw halfway leads to ReleaseScene, which must tell what
// was made from what was not. The handler calls it itself, since the destructor does not run when
// the constructor throws.
Title::Title() : MusicSlot(-1), Light(nullptr), Pieces(), FadeStartFrame(0) {
    try {
        TheDirectX9.CreateTexture(kLogoPath, &LogoTexture);
        TheDirectX9.CreateTexture(kWallpaperPath, &WallpaperTexture);
        LoadPieces();
        SetUpView();
        MusicSlot = PlayMusic(kMusicPath, kEndlessLoops, 1.0f);
        MakeButtons();
    } catch (...) {
        // Dead before it lived: the step tries again next frame.
        ReleaseScene();
        Kill();
        throw;
    }
    new FadeWhiteIn(kFadeInFrames);
}

Title::~Title() { ReleaseScene(); }

// Copes with a half-built scene: ReleaseSceneObject passes over null pieces and a null light, and
// null button pointers are skipped. Clearing the button pointers keeps SetTitleButtonsEnabled from
// reaching a killed button.
void Title::ReleaseScene() {
    for (D3DXToonShadedObject*& piece : Pieces) ReleaseSceneObject(piece);
    ReleaseSceneObject(Light);
    for (const ButtonSpec& spec : kButtons) {
        if (*spec.global != nullptr) (*spec.global)->Kill();
        *spec.global = nullptr;
    }
    StopMusic(MusicSlot);
    MusicSlot = -1;
    TheDirectX9.SafeSetRenderState(D3DRS_LIGHTING, TRUE);
    TheDirectX9.ReleaseTexture(&WallpaperTexture);
    TheDirectX9.ReleaseTexture(&LogoTexture);
    TheDirectX9.SetClearParameters(ClearParameters());
}

// Each piece starts somewhere around the origin, turned at random; the
// fixed seed makes the first title of every run look the same.
void Title::LoadPieces() {
    for (D3DXToonShadedObject*& piece : Pieces) piece = new D3DXToonShadedObject;
    for (int i = 0; i < kPieceCount; ++i) Pieces[i]->Load(kPieceModels[i], nullptr);
    for (int i = 0; i < kPieceCount; ++i) {
        PiecePositions[i].x = Scatter(kSpread, kHalfSpread);
        PiecePositions[i].y = Scatter(kSpread, kHalfSpread);
        PiecePositions[i].z = Scatter(kDepthSpread, kHalfDepthSpread);
        PieceRotations[i].x = static_cast<float>(kTwoPi * NextReal());
        PieceRotations[i].y = static_cast<float>(kTwoPi * NextReal());
        PieceRotations[i].z = static_cast<float>(kTwoPi * NextReal());
    }
}

void Title::SetUpView() {
    CreateSceneLight(Light, 0.5f, {1.0f, -1.0f, 1.0f});
    SetUpFrontView();
    // The logo draws with culling off and does not restore it, so the title sets its own mode.
    TheDirectX9.SafeSetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}

void Title::MakeButtons() {
    // The pointer is stored before the listener is added, so a failure in between leaves the
    // button to ReleaseScene.
    for (const ButtonSpec& spec : kButtons) {
        *spec.global = new GUI_Button(spec.rect, kButtonDepth, AssetPaths::kButtonTexture, spec.uv[0], spec.uv[1],
                                      spec.uv[2], AssetPaths::kClickSound, "", 0);
        (*spec.global)->AddListener(spec.listener);
    }
}

int Title::Update() {
    // State 3 lasts only until this update, which moves it on to 4 so that a single fade is made.
    // The pieces keep moving during the fade and behind the open dialog.
    if (TitleState == 3) {
        new FadeWhiteOut(kFadeOutFrames);
        FadeStartFrame = FrameCount;
        TitleState = 4;
    }
    if (TitleState == 4 && FrameCount - FadeStartFrame >= kEndAfterFrames) TitleState = 2;
    MovePieces();
    return 1;
}

// Down and to the left, tumbling; a piece that has fallen out at the bottom
// comes back at the upper right.
void Title::MovePieces() {
    for (int i = 0; i < kPieceCount; ++i) {
        D3DXVECTOR3& position = PiecePositions[i];
        // Both x and y shrink by 0.0005 a frame, so a piece put back at (0.4, 0.4) passes the
        // middle after about 800 frames and falls below -0.3 after about 1400.
        if (position.y < kFloor) {
            position.x = Scatter(kSpread, kHalfSpread, kSpread);
            position.y = Scatter(kSpread, kHalfSpread, kSpread);
            position.z = Scatter(kDepthSpread, kHalfDepthSpread);
        }
        position.x -= kDrift;
        position.y -= kDrift;
        PieceRotations[i] += D3DXVECTOR3(kTumble, kTumble, kTumble);
    }
    for (int i = 0; i < kPieceCount; ++i) {
        const D3DXVECTOR3& angle = PieceRotations[i];
        const D3DXVECTOR3& position = PiecePositions[i];
        // Direct3D multiplies row vectors, so the product below turns the piece about its own
        // origin, then moves it, then scales it. Coming last, the scaling enlarges the position as
        // well: a stored 0.2 becomes 2 world units.
        D3DXMATRIX rotateX, rotateY, rotateZ, move, scale;
        D3DXMatrixRotationX(&rotateX, angle.x);
        D3DXMatrixRotationY(&rotateY, angle.y);
        D3DXMatrixRotationZ(&rotateZ, angle.z);
        D3DXMatrixTranslation(&move, position.x, position.y, position.z);
        D3DXMatrixScaling(&scale, kWorldScale, kWorldScale, kWorldScale);
        *Pieces[i]->GetWorldMatrix() = rotateX * rotateY * rotateZ * move * scale;
        Pieces[i]->UpdateAnimationBlend();
    }
}

// The pieces first: the wallpaper far behind them keeps them in front, and
// the logo lies over them.
int Title::Draw() {
    for (D3DXToonShadedObject* piece : Pieces) piece->Draw();
    TheDirectX9.SafeSetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    TheDirectX9.SafeSetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // DrawPicture binds a texture but sets no vertex format, so this has to come before both
    // calls.
    TheDirectX9.GetDevice()->SetFVF(ScreenVertexTex::FVF);
    // Direct3D 9 puts pixel centres at whole coordinates; the half-unit shift lines the picture's
    // edges up with pixel edges on a 640 x 480 screen.
    DrawPicture(&WallpaperTexture, -0.5f, -0.5f, 639.5f, 479.5f, 0.99f);
    DrawPicture(&LogoTexture, 64.0f, 0.0f, 576.0f, 256.0f, 0.5f);
    return 1;
}

bool Title::OnStart(int) {
    TitleState = 3;
    // Disabled at once, so that a later click cannot restart the fade or choose Exit while it
    // runs.
    SetTitleButtonsEnabled(false);
    return true;
}

// The dialog is made first: when it cannot be, the menu stays as it was.
bool Title::OnOption(int) {
    OptionWindow* dialog = new OptionWindow;
    TitleState = 5;
    SetTitleButtonsEnabled(false);
    TitleOptionWindow = dialog;
    TitleOptionWindow->AddListener(OnOptionClosed);
    return true;
}

bool Title::OnOptionClosed(int) {
    if (TitleOptionWindow != nullptr) TitleOptionWindow->Kill();
    TitleOptionWindow = nullptr;
    TitleState = 1;
    SetTitleButtonsEnabled(true);
    return true;
}

bool Title::OnExit(int) {
    TitleState = 6;
    return true;
}

int RunTitleScene() {
    // Exit: the title goes and its state stays, since the program ends.
    if (TitleState == 6) {
        CurrentTitle->Kill();
        return 6;
    }
    // States 3, 4 and 5 come back unchanged and leave the scene alone. If the constructor throws,
    // the state is still 0 and the exception reaches the caller.
    return SceneLifetime<Title>::Run(TitleState, CurrentTitle);
}
