#pragma once
// The title screen: wallpaper, logo and nine shogi pieces tumbling down
// through the picture, the title music, and the Start, Option and Exit
// buttons. Its scene step RunTitleScene (SceneSteps.h) makes it and learns
// from TitleState when the player has chosen.
#include <cstdint>

#include <d3dx9.h>

#include "actors/CharacterSystem.h"
#include "graphics/D3DSafeTexture.h"

class D3DLight;
class D3DXToonShadedObject;
class GUI_Button;
class OptionWindow;
class Title;

// 0 no title; 1 menu; 2 finished, on to the game; 3 Start clicked;
// 4 fading out to white; 5 options dialog open; 6 Exit clicked.
extern int32_t TitleState;
extern Title* CurrentTitle;
extern GUI_Button* TitleStartButton;
extern GUI_Button* TitleOptionButton;
extern GUI_Button* TitleExitButton;
extern OptionWindow* TitleOptionWindow;

class Title : public Character {
public:
    enum { kPieceCount = 9 };

    Title();
    ~Title() override;
    int Update() override;
    int Draw() override;

    static bool OnStart(int id);
    static bool OnOption(int id);
    static bool OnOptionClosed(int id);
    static bool OnExit(int id);

    // Frames from the start of the white fade-out to the scene's end, and
    // the fade's length: the next scene begins under full white.
    static constexpr uint32_t kEndAfterFrames = 58;
    static constexpr int32_t kFadeOutFrames = 60;
    static constexpr int32_t kFadeInFrames = 30;

    D3DSafeTexture LogoTexture;
    D3DSafeTexture WallpaperTexture;
    int32_t MusicSlot;
    D3DLight* Light;
    D3DXToonShadedObject* Pieces[kPieceCount];
    D3DXVECTOR3 PiecePositions[kPieceCount];
    D3DXVECTOR3 PieceRotations[kPieceCount];
    uint32_t FadeStartFrame;

private:
    void LoadPieces();
    void SetUpView();
    void MakeButtons();
    void MovePieces();
    // Frees what the title holds; the destructor's work, also used when the
    // construction fails halfway.
    void ReleaseScene();
};

// The buttons of the title react or not, all three alike.
void SetTitleButtonsEnabled(bool enabled);
