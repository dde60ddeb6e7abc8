#pragma once
// The match: one game of shogi between the player and the engine on the 3D
// board, seen from the player's seat. It owns the engine binding, the
// board and piece models and the match music; its hook turns the player's
// clicks into selections, moves, drops and the promotion and undo questions;
// once a frame it plays the committed move, takes the engine's reply,
// rebuilds the hands and the destination marks, feeds the hints and ends
// the game when the side to move has no legal move left.
#include <cstdint>
#include <vector>

#include <windows.h>

#include "actors/CharacterSystem.h"
#include "graphics/D3DSafeTexture.h"
#include "match/ShogiEngine.h"
#include "match/StageRoomLogic.h"

class D3DLight;
class D3DXToonShadedObject;
class FinishEffect;
class FormulaRilla;
class Narration;
class StageRoomDrawing;

class StageRoom : public Character {
public:
    enum {
        kPieceModels = 9,
        kSecondKingModel = StageRoomLogic::kSecondKingModel,
        kFinishFadeFrame = 540,
        kFinishEndFrame = 600
    };

    // Throws the layers' messages when a model, texture or the hook cannot be
    // made; what was made by then is given back.
    StageRoom();
    virtual ~StageRoom();

    virtual int Update() override;
    virtual int Draw() override;

    static LRESULT CALLBACK GetMsgHookProc(int code, WPARAM wParam, LPARAM lParam);
    // The cell under the cursor; column and row are usable only after a hit.
    bool PickBoardCell(int32_t* column, int32_t* row) const;
    bool PickHandCell(int32_t* column, int32_t* row) const;

    static bool OnUndoAnswer(int answer);
    static bool OnPromotionAnswer(int answer);

    void DrawBoardMarker(int32_t column, int32_t row, bool isSelected);
    void DrawHandMarker(int32_t column, int32_t row, bool isSelected);

    ShogiEngine Engine;
    int32_t MusicSlot;
    D3DLight* Light;
    D3DXToonShadedObject* BoardModel;
    D3DXToonShadedObject* PieceModels[kPieceModels];
    D3DSafeTexture CommonTexture;
    D3DSafeTexture WindowTexture;
    uint8_t IsBoardPieceSelected;
    int32_t SelectedColumn, SelectedRow;
    uint8_t IsHandPieceSelected;
    int32_t SelectedHandColumn, SelectedHandRow;
    StageRoomLogic::CellMap DestinationMap;
    StageRoomLogic::CellMap PromotableMap;
    StageRoomLogic::HandCells HandGrid;
    int32_t HandPawnCount;
    StageRoomLogic::HandCells EnemyHandGrid;
    int32_t EnemyPawnCount;
    uint8_t IsPlayerTurn;
    uint8_t IsMoveCommitted;
    uint8_t IsPromoteChosen;
    uint8_t IsPromotionWindowOpen;
    uint8_t IsUndoWindowOpen;
    int32_t DestinationColumn, DestinationRow;
    uint8_t IsFinished;
    FormulaRilla* HintActor;
    Narration* InsetActor;
    FinishEffect* FinishActor;

private:
    StageRoom(const StageRoom&) = delete;
    StageRoom& operator=(const StageRoom&) = delete;

    void SetUpScene();
    void LoadModels();
    void TearDown();

    // The turn and the selection as the logic reads them.
    StageRoomLogic::SelectionState Selection() const;
    StageRoomLogic::CursorCells CellsUnderCursor() const;

    void OnLeftClick();
    void OnRightClick();
    void SelectBoardPiece(int32_t column, int32_t row);
    void SelectHandPiece(int32_t column, int32_t row);
    void CommitMove(int32_t column, int32_t row, bool promotable);
    void TryDrop(int32_t column, int32_t row);
    // The player's move is on the board: the engine's turn begins.
    void HandOverToEngine();

    void PlayCommittedMove();
    void TakeEngineReply();
    void RebuildHands(const ShogiBoardState& state);
    void Finish(bool playerWon);
    void FeedHints();
    // A line for the debugger after every change of the position, so that a
    // watcher can follow the game without reading the picture.
    void ReportPosition(const char* event, const ShogiMove* move) const;

    StageRoomLogic::Ray CursorRay() const;

    // What draws this frame: the match's models, its marker texture and its
    // frame count.
    StageRoomDrawing Drawing();
    void DrawMarkers(const ShogiBoardState& state, const StageRoomLogic::SelectionState& selection);
};

// The live match (set by the scene step) and the scene's state: 0 none,
// 1 running, 2 over.
extern StageRoom* CurrentStageRoom;
extern int32_t StageRoomSceneState;
extern HHOOK StageRoomHook;

// The match's scene step: makes the match in state 0 and, once it is over,
// ends it and reports 2.
int RunStageRoomScene();
