#include "match/StageRoom.h"

#include <iomanip>

#include <d3dx9.h>

#include "AssetPaths.h"
#include "FailureGuard.h"
#include "graphics/D3DLight.h"
#include "graphics/D3DXToonShadedObject.h"
#include "graphics/DirectX9.h"
#include "match/BoardMarks.h"
#include "match/FinishEffect.h"
#include "match/FormulaRilla.h"
#include "match/MoveEffect.h"
#include "match/Narration.h"
#include "match/PromotionWindow.h"
#include "match/StageRoomDrawing.h"
#include "match/UndoWindow.h"
#include "scenes/Fade.h"
#include "scenes/SceneLifetime.h"
#include "scenes/SceneView.h"
#include "sound/Sound.h"
#include "system/DebugStream.h"
#include "system/GlobalParameter.h"

using namespace BoardCodes;
using namespace StageRoomLogic;

StageRoom* CurrentStageRoom = nullptr;
// The match sets this to 2 when it is over, either at the end of the finish sequence or after a
// failed think.
int32_t StageRoomSceneState = 0;
HHOOK StageRoomHook = nullptr;

namespace {

const wchar_t kBoardModelPath[] = L".\\data\\graphics\\xfiles\\desk_syougiban.x";
const wchar_t* const kPieceModelPaths[StageRoom::kPieceModels] = {
    AssetPaths::kPawnModel, AssetPaths::kLanceModel, AssetPaths::kKnightModel,
    AssetPaths::kSilverModel, AssetPaths::kGoldModel, AssetPaths::kBishopModel,
    AssetPaths::kRookModel, AssetPaths::kKingModel, AssetPaths::kJewelKingModel,
};
const char kMusicPath[] = ".\\data\\sounds\\stage_room.ogg";
const char kUnclickSound[] = ".\\data\\sounds\\unclick.wav";
const char kSlapSound[] = ".\\data\\sounds\\slap.wav";

const int kEngineReplyPauseMs = 100;
const int kFadeInFrames = 60;
const int kWhiteFadeFrames = 62;
const unsigned kMusicFadeMs = 1000;

GlobalParameter& Settings() {
    return *GlobalParameter::GetInstance();
}

void KillActor(Character* actor) {
    if (actor != nullptr) actor->Kill();
}

// A child that lives as long as the match: the shutdown pass leaves it to
// the match's destructor, which ends it.
template <class T>
T* Owned(T* actor) {
    actor->IsOwned = 1;
    return actor;
}

}  // namespace

StageRoom::StageRoom()
    : MusicSlot(-1),
      Light(nullptr),
      BoardModel(nullptr),
      PieceModels(),
      IsBoardPieceSelected(0),
      SelectedColumn(0),
      SelectedRow(0),
      IsHandPieceSelected(0),
      SelectedHandColumn(0),
      SelectedHandRow(0),
      DestinationMap(),
      PromotableMap(),
      HandPawnCount(0),
      EnemyPawnCount(0),
      IsPlayerTurn(1),
      IsMoveCommitted(0),
      IsPromoteChosen(0),
      IsPromotionWindowOpen(0),
      IsUndoWindowOpen(0),
      DestinationColumn(0),
      DestinationRow(0),
      IsFinished(0),
      HintActor(nullptr),
      InsetActor(nullptr),
      FinishActor(nullptr) {
    const uint8_t none[7] = {};
    BuildHandGrid(none, HandGrid, &HandPawnCount);
    BuildHandGrid(none, EnemyHandGrid, &EnemyPawnCount);
    try {
        const GlobalParameter& settings = Settings();
        if (!Engine.Init(settings.Level, settings.Handicap, settings.ThinkTime)) {
            throw L"Failed StageRoom::StageRoom ShogiEngine::Init";
        }
        SetUpScene();
        LoadModels();
        MusicSlot = PlayMusic(kMusicPath, -1, 1.0f);
        StageRoomHook = SetWindowsHookExW(WH_GETMESSAGE, GetMsgHookProc, nullptr, GetCurrentThreadId());
        if (StageRoomHook == nullptr) throw L"Failed StageRoom::GameMain SetWindowsHookEx";
        HintActor = Owned(new FormulaRilla(BoardMarks::kCellSize));
        InsetActor = Owned(new Narration);
        new FadeIn(kFadeInFrames);
        // Only once everything is loaded: a load that fails must not leave a
        // think running against a match that never starts.
        if (Engine.EngineMovesFirst()) {
            IsPlayerTurn = 0;
            if (!Engine.StartThinking()) throw L"Failed StageRoom::StageRoom StartThinking";
        }
    } catch (...) {
        // Not yet an actor anyone knows: leaving the list is no illegal delete.
        Life = 0;
        TearDown();
        throw;
    }
    ReportPosition("start", nullptr);
}

StageRoom::~StageRoom() {
    TearDown();
    // Cleared only while it still names this match, so a pointer to another match is left alone.
    if (CurrentStageRoom == this) CurrentStageRoom = nullptr;
}

void StageRoom::SetUpScene() {
    CreateSceneLight(Light, 0.2f, {-1.0f, -1.0f, -1.0f});
    // The first frame's Draw turns to the play camera.
    SetUpSceneView(kPlayCamera.NearPlane, kPlayCamera.FarPlane, D3DXVECTOR3(0.0f, 0.4f, -0.4f),
                   D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    TheDirectX9.SafeSetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}

void StageRoom::LoadModels() {
    BoardModel = new D3DXToonShadedObject;
    BoardModel->Load(kBoardModelPath, nullptr);
    for (int i = 0; i < kPieceModels; ++i) {
        PieceModels[i] = new D3DXToonShadedObject;
        PieceModels[i]->Load(kPieceModelPaths[i], nullptr);
    }
    TheDirectX9.CreateTexture(AssetPaths::kCommonTexture, &CommonTexture);
    TheDirectX9.CreateTexture(AssetPaths::kWindowTexture, &WindowTexture);
}

// Every step checks what was made, so that a construction that failed
// half-way gives back exactly what it took.
void StageRoom::TearDown() {
    // The children were marked as owned, so ending them is up to the match. They go before the
    // models, textures and light are released.
    KillActor(FinishActor);
    KillActor(InsetActor);
    KillActor(HintActor);
    FinishActor = nullptr;
    InsetActor = nullptr;
    HintActor = nullptr;
    if (StageRoomHook != nullptr) {
        UnhookWindowsHookEx(StageRoomHook);
        StageRoomHook = nullptr;
    }
    TheDirectX9.ReleaseTexture(&CommonTexture);
    TheDirectX9.ReleaseTexture(&WindowTexture);
    for (D3DXToonShadedObject*& model : PieceModels) ReleaseSceneObject(model);
    ReleaseSceneObject(BoardModel);
    // Slot 0 is a valid slot; -1 means that no music was started.
    if (MusicSlot >= 0) StopMusic(MusicSlot);
    MusicSlot = -1;
    ReleaseSceneObject(Light);
    // Without a device there is no state to put back (a match that failed
    // before the device existed).
    if (DirectX9::GetDevice() == nullptr) return;
    // Puts back lighting and the clear parameters, so the next scene does not inherit those of the
    // match.
    TheDirectX9.SafeSetRenderState(D3DRS_LIGHTING, TRUE);
    TheDirectX9.SetClearParameters(ClearParameters());
}

// --- picking -----------------------------------------------------------------

// The camera is the one Draw sets; the lens follows the back buffer, so it
// is the device's.
Ray StageRoom::CursorRay() const {
    const GlobalParameter& settings = Settings();
    POINT cursor = {};
    GetCursorPos(&cursor);
    ScreenToClient(settings.hWnd, &cursor);
    const D3DXMATRIX projection(*reinterpret_cast<const float(*)[16]>(
        TheDirectX9.SafeGetTransform(D3DTS_PROJECTION)));
    return MakePickRay(static_cast<float>(cursor.x), static_cast<float>(cursor.y),
                       static_cast<float>(settings.ScreenWidth), static_cast<float>(settings.ScreenHeight),
                       projection, PlayView());
}

bool StageRoom::PickBoardCell(int32_t* column, int32_t* row) const {
    return StageRoomLogic::PickBoardCell(CursorRay(), column, row);
}

bool StageRoom::PickHandCell(int32_t* column, int32_t* row) const {
    return StageRoomLogic::PickHandCell(CursorRay(), column, row);
}

CursorCells StageRoom::CellsUnderCursor() const {
    return PickCells(CursorRay());
}

SelectionState StageRoom::Selection() const {
    SelectionState state = {};
    state.IsBoardPieceSelected = IsBoardPieceSelected != 0;
    state.SelectedColumn = SelectedColumn;
    state.SelectedRow = SelectedRow;
    state.IsHandPieceSelected = IsHandPieceSelected != 0;
    state.SelectedHandColumn = SelectedHandColumn;
    state.SelectedHandRow = SelectedHandRow;
    state.IsPlayerTurn = IsPlayerTurn != 0;
    state.IsMoveCommitted = IsMoveCommitted != 0;
    state.IsQuestionOpen = IsPromotionWindowOpen || IsUndoWindowOpen;
    state.IsFinished = IsFinished != 0;
    return state;
}

// --- input ---------------------------------------------------------------------

LRESULT CALLBACK StageRoom::GetMsgHookProc(int code, WPARAM wParam, LPARAM lParam) {
    StageRoom* room = CurrentStageRoom;
    const MSG* message = reinterpret_cast<const MSG*>(lParam);
    // A peek that leaves the message queued is seen again when it is taken;
    // only messages addressed to the game window are clicks on the board
    // (the about box, message boxes and open menus have windows of their own).
    if (code == HC_ACTION && wParam == PM_REMOVE && room != nullptr && !room->IsFinished &&
        message->hwnd == Settings().hWnd) {
        // A dialog that cannot be built or a think that cannot start goes to
        // the message loop, never back through the system's frames.
        FailureGuard::RunAndDefer([&] {
            if (message->message == WM_LBUTTONDOWN) room->OnLeftClick();
            if (message->message == WM_RBUTTONDOWN) room->OnRightClick();
        });
    }
    return CallNextHookEx(StageRoomHook, code, wParam, lParam);
}

void StageRoom::OnLeftClick() {
    const SelectionState state = Selection();
    // Nothing to pick while the click cannot count.
    if (state.IsQuestionOpen || !state.IsPlayerTurn) return;
    const CursorCells cursor = CellsUnderCursor();
    const ShogiBoardState position = Engine.GetState();
    const LeftClick click = DecideLeftClick(state, cursor, position.squares, HandGrid, DestinationMap, PromotableMap);
    switch (click) {
    case LeftClick::kSelectBoardPiece:
        SelectBoardPiece(cursor.Column, cursor.Row);
        break;
    case LeftClick::kSelectHandPiece:
        SelectHandPiece(cursor.HandColumn, cursor.HandRow);
        break;
    case LeftClick::kCommitMove:
    case LeftClick::kCommitPromotable:
        CommitMove(cursor.Column, cursor.Row, click == LeftClick::kCommitPromotable);
        break;
    case LeftClick::kDrop:
        TryDrop(cursor.Column, cursor.Row);
        break;
    case LeftClick::kNothing:
        break;
    }
}

void StageRoom::SelectBoardPiece(int32_t column, int32_t row) {
    IsBoardPieceSelected = 1;
    SelectedColumn = column;
    SelectedRow = row;
    PlaySe(AssetPaths::kClickSound, 0, 1.0f);
}

void StageRoom::SelectHandPiece(int32_t column, int32_t row) {
    IsHandPieceSelected = 1;
    SelectedHandColumn = column;
    SelectedHandRow = row;
    PlaySe(AssetPaths::kClickSound, 0, 1.0f);
}

// The move is played by the next frame, once a promotion question has been
// answered. The question is made first: when it cannot be made, nothing is
// committed (not even the plain move) and the piece stays selected.
void StageRoom::CommitMove(int32_t column, int32_t row, bool promotable) {
    if (promotable) {
        PromotionWindow* question = new PromotionWindow;
        question->AddListener(OnPromotionAnswer);
        IsPromotionWindowOpen = 1;
    }
    IsMoveCommitted = 1;
    IsPromoteChosen = 0;
    DestinationColumn = column;
    DestinationRow = row;
}

void StageRoom::TryDrop(int32_t column, int32_t row) {
    ShogiMove drop = {};
    // A drop has no source square, so from carries the drop base plus the type of the piece in the
    // selected hand cell.
    drop.from = static_cast<uint8_t>(Hv_from_drop + HandGrid[SelectedHandRow][SelectedHandColumn]);
    drop.to = static_cast<uint8_t>(ViewSquare(column, row));
    // A refused drop returns with the piece still selected, so the player can try another cell.
    if (!Engine.IsValid(drop) || Engine.Apply(drop) != Hv_ok) return;
    IsHandPieceSelected = 0;
    HandOverToEngine();
    ReportPosition("drop", &drop);
}

void StageRoom::OnRightClick() {
    switch (DecideRightClick(Selection(), Engine.GetState().ply, Engine.EngineMovesFirst())) {
    case RightClick::kDeselect:
        IsBoardPieceSelected = 0;
        IsHandPieceSelected = 0;
        PlaySe(kUnclickSound, 0, 1.0f);
        break;
    case RightClick::kOfferUndo: {
        UndoWindow* question = new UndoWindow;
        question->AddListener(OnUndoAnswer);
        IsUndoWindowOpen = 1;
        break;
    }
    case RightClick::kNothing:
        break;
    }
}

bool StageRoom::OnPromotionAnswer(int answer) {
    if (StageRoom* room = CurrentStageRoom) {
        // Lowering this flag lets Update go on, and its next run plays the committed move with the
        // choice stored here.
        room->IsPromotionWindowOpen = 0;
        room->IsPromoteChosen = answer == 1 ? 1 : 0;
    }
    return true;
}

bool StageRoom::OnUndoAnswer(int answer) {
    StageRoom* room = CurrentStageRoom;
    if (room == nullptr) return true;
    room->IsUndoWindowOpen = 0;
    if (answer == 1) {
        // Two plies go back, the engine's reply and the player's move before it, so the player is
        // to move again and IsPlayerTurn can stay as it is.
        room->Engine.Undo();
        room->Engine.Undo();
        room->IsBoardPieceSelected = 0;
        room->IsHandPieceSelected = 0;
        room->ReportPosition("undo", nullptr);
    }
    return true;
}

// Call this only after the player's move is on the board, since the think starts from the position
// it finds there.
void StageRoom::HandOverToEngine() {
    IsPlayerTurn = 0;
    // The hints belong to the position the player has just left.
    if (HintActor != nullptr) HintActor->ClearHint();
    if (!Engine.StartThinking()) throw L"Failed StageRoom::Update StartThinking";
    PlaySe(kSlapSound, 0, 1.0f);
}

// --- the frame -----------------------------------------------------------------

int StageRoom::Update() {
    if (IsFinished) {
        if (FrameCount == kFinishFadeFrame) {
            new FadeWhiteOut(kWhiteFadeFrames);
            FadeMusic(MusicSlot, kMusicFadeMs, 1.0f, 0.0f);
        }
        if (FrameCount == kFinishEndFrame) StageRoomSceneState = 2;
        return 1;
    }
    if (IsPromotionWindowOpen || IsUndoWindowOpen) return 1;
    if (IsMoveCommitted) PlayCommittedMove();
    if (!IsPlayerTurn) {
        TakeEngineReply();
        if (IsFinished) return 1;
    }
    const ShogiBoardState state = Engine.GetState();
    RebuildHands(state);
    std::vector<ShogiMove> candidates;
    Engine.GetAllCandidates(candidates);
    if (candidates.empty()) {
        Finish(HasPlayerWon(state.ply, Engine.EngineMovesFirst()));
        return 1;
    }
    MarkSelectionDestinations(candidates, Selection(), HandGrid, DestinationMap, PromotableMap);
    FeedHints();
    return 1;
}

void StageRoom::PlayCommittedMove() {
    ShogiMove move = {};
    move.from = static_cast<uint8_t>(ViewSquare(SelectedColumn, SelectedRow));
    move.to = static_cast<uint8_t>(ViewSquare(DestinationColumn, DestinationRow));
    move.promote = IsPromoteChosen ? 1 : 0;
    // Both flags are cleared before the move is checked; otherwise a refused move would be tried
    // again on each update.
    IsMoveCommitted = 0;
    IsPromoteChosen = 0;
    // A refused move (a promotion the rules force was declined) leaves the
    // piece selected: the marks come back and the player chooses again.
    if (!Engine.IsValid(move) || Engine.Apply(move) != Hv_ok) return;
    IsBoardPieceSelected = 0;
    IsPromotionWindowOpen = 0;
    HandOverToEngine();
    ReportPosition("move", &move);
}

void StageRoom::TakeEngineReply() {
    ShogiMove reply = {};
    // When this returns true the reply has already been played on the board; what remains is to
    // show it and pass the turn.
    if (Engine.TakeMove(reply)) {
        if (reply.from == Hv_from_resign) {
            // The engine's side has no legal move left: the player has won.
            Finish(true);
            return;
        }
        // This stops the whole game thread for 100 ms before the sound, and the player's turn
        // begins only afterwards.
        Sleep(kEngineReplyPauseMs);
        PlaySe(kSlapSound, 0, 1.0f);
        IsPlayerTurn = 1;
        // The reply comes in the view orientation, so its target converts straight to a screen
        // cell.
        new MoveEffect(SquareColumn(reply.to), SquareRow(reply.to));
        ReportPosition("reply", &reply);
        return;
    }
    if (Engine.HasThinkFailed()) {
        // No move to play: the match ends and the failure is shown once.
        StageRoomSceneState = 2;
        // Sends later updates into the finished branch, so the exception below is thrown only
        // once.
        IsFinished = 1;
        throw L"Failed StageRoom::Update Hv_think_get_next";
    }
}

// The state is in the view orientation, so hand 0 belongs to the player and hand 1 to the engine,
// whichever of them moved first.
void StageRoom::RebuildHands(const ShogiBoardState& state) {
    BuildHandGrid(state.hands[0], HandGrid, &HandPawnCount);
    BuildHandGrid(state.hands[1], EnemyHandGrid, &EnemyPawnCount);
}

void StageRoom::Finish(bool playerWon) {
    FinishActor = Owned(new FinishEffect(playerWon));
    IsFinished = 1;
    // Update measures the finish sequence with this count, so it has to start again from zero
    // here.
    FrameCount = 0;
    ReportPosition(playerWon ? "won" : "lost", nullptr);
}

void StageRoom::FeedHints() {
    // Hints are fed only when the setting is on and the player is to move, so the book is not
    // asked during the engine's turn.
    if (Settings().Formula != 1 || !IsPlayerTurn || HintActor == nullptr) return;
    std::vector<ShogiMove> book;
    Engine.GetPatternMoves(book);
    int32_t column = -1, row = -1;
    // A missed pick is passed on as cell -1, -1, whatever the call left in the two variables.
    if (!PickBoardCell(&column, &row)) column = row = -1;
    HintActor->SetHint(book, HandGrid, column, row);
}

void StageRoom::ReportPosition(const char* event, const ShogiMove* move) const {
    const ShogiBoardState state = Engine.GetState();
    DebugStream stream;
    // Ply and side, like the move below, come before the switch to hexadecimal and so print in
    // decimal.
    stream << "StageRoom " << event << " ply=" << state.ply << " side=" << state.side;
    if (move != nullptr) {
        stream << " move=" << int(move->from) << ':' << int(move->to) << ':' << int(move->promote);
    }
    stream << " board=" << std::hex << std::setfill('0');
    // Each square takes two hex digits: code 1 prints as 01, and with the second player's bit as
    // 11. The cast is needed because a uint8_t would print as a character.
    for (uint8_t code : state.squares) stream << std::setw(2) << int(code);
    stream << " hands=";
    for (const auto& hand : state.hands) {
        // One digit for each count, still in hexadecimal, so ten pieces print as a. The mask keeps
        // the number to that single digit.
        for (uint8_t count : hand) stream << std::setw(1) << (count & 15);
    }
    stream << std::endl;
}

// --- the scene step ------------------------------------------------------------

// A match that cannot be made is shown once; the sequence then goes back to
// the title instead of trying again every frame.
int RunStageRoomScene() {
    return SceneLifetime<StageRoom>::Run(StageRoomSceneState, CurrentStageRoom,
                                         SceneLifetime<StageRoom>::kEndScene);
}

// --- drawing -------------------------------------------------------------------

int StageRoom::Draw() {
    // The picking rays go through this camera too.
    const D3DXMATRIX view = PlayView();
    TheDirectX9.SafeSetTransform(D3DTS_VIEW, &view);
    TheDirectX9.SafeSetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    const StageRoomDrawing drawing = Drawing();
    const SelectionState selection = Selection();
    if (BoardModel != nullptr) StageRoomDrawing::DrawModel(BoardModel, *BoardModel->GetWorldMatrix());
    drawing.DrawHand(HandGrid, HandPawnCount, false, selection);
    drawing.DrawHand(EnemyHandGrid, EnemyPawnCount, true, selection);
    if (HasSelection(selection)) StageRoomDrawing::DrawDimming(DestinationMap);
    const ShogiBoardState state = Engine.GetState();
    drawing.DrawBoardPieces(state, Engine.EngineMovesFirst(), selection);
    DrawMarkers(state, selection);
    return 1;
}

StageRoomDrawing StageRoom::Drawing() {
    return StageRoomDrawing(PieceModels, &CommonTexture, FrameCount);
}

void StageRoom::DrawMarkers(const ShogiBoardState& state, const SelectionState& selection) {
    // No pick rays while no marker can show.
    if (!selection.IsPlayerTurn || selection.IsFinished) return;
    const Markers markers = ChooseMarkers(selection, CellsUnderCursor(), state.squares, HandGrid, DestinationMap);
    for (int32_t i = 0; i < markers.Count; ++i) {
        const Marker& marker = markers.Items[i];
        if (marker.InHand) {
            DrawHandMarker(marker.Column, marker.Row, marker.IsSelected);
        } else {
            DrawBoardMarker(marker.Column, marker.Row, marker.IsSelected);
        }
    }
}

void StageRoom::DrawBoardMarker(int32_t column, int32_t row, bool isSelected) {
    Drawing().DrawBoardMarker(column, row, isSelected);
}

void StageRoom::DrawHandMarker(int32_t column, int32_t row, bool isSelected) {
    Drawing().DrawHandMarker(column, row, isSelected);
}
