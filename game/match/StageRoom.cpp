#include "match/StageRoom.h"

#include <cmath>
#include <iomanip>

#include <d3dx9.h>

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
#include "match/UndoWindow.h"
#include "scenes/Fade.h"
#include "scenes/SceneLifetime.h"
#include "scenes/SceneView.h"
#include "sound/Sound.h"
#include "system/DebugStream.h"
#include "system/GlobalParameter.h"

using namespace stageroom;

StageRoom* CurrentStageRoom = nullptr;
int32_t StageRoomSceneState = 0;
HHOOK StageRoomHook = nullptr;

namespace {

const wchar_t kBoardModelPath[] = L".\\data\\graphics\\xfiles\\desk_syougiban.x";
const wchar_t* const kPieceModelPaths[StageRoom::kPieceModels] = {
    L".\\data\\graphics\\xfiles\\koma_fu.x",   L".\\data\\graphics\\xfiles\\koma_kyou.x",
    L".\\data\\graphics\\xfiles\\koma_keima.x", L".\\data\\graphics\\xfiles\\koma_gin.x",
    L".\\data\\graphics\\xfiles\\koma_kin.x",   L".\\data\\graphics\\xfiles\\koma_kaku.x",
    L".\\data\\graphics\\xfiles\\koma_hisya.x", L".\\data\\graphics\\xfiles\\koma_ou.x",
    L".\\data\\graphics\\xfiles\\koma_gyoku.x",
};
const wchar_t kCommonTexturePath[] = L".\\data\\graphics\\stage_common.tga";
const wchar_t kWindowTexturePath[] = L".\\data\\graphics\\window.tga";
const char kMusicPath[] = ".\\data\\sounds\\stage_room.ogg";
const char kClickSound[] = ".\\data\\sounds\\click.wav";
const char kUnclickSound[] = ".\\data\\sounds\\unclick.wav";
const char kSlapSound[] = ".\\data\\sounds\\slap.wav";

const float kPi = 3.14159265f;
const float kCell = boardmarks::kCellSize;
const float kSelectionLift = 0.01f;
const float kPieceBase = 0.0205f;
const float kPawnStep = 0.01f;
const float kPawnDrop = 0.0001f;
const D3DCOLOR kDimColour = 0x80000000;
const float kMarkerOuter = 0.03f;
const float kMarkerInner = 0.015f;
const int kEngineReplyPauseMs = 100;
const int kFadeInFrames = 60;
const int kWhiteFadeFrames = 62;
const unsigned kMusicFadeMs = 1000;

// A promoted piece lies turned over, so it stands higher by its thickness.
constexpr float kPromotedLift[8] = {0.0039135f, 0.0041117f, 0.0041313f, 0.0043841f,
                                    0.0f,       0.0045501f, 0.0045501f, 0.0f};

struct MarkerVertex {
    enum { FVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1 };
    float x, y, z;
    D3DCOLOR color;
    float u, v;
};
static_assert(sizeof(MarkerVertex) == 24, "a marker vertex is position, colour and one texture pair");

GlobalParameter& Settings() {
    return *GlobalParameter::GetInstance();
}

void Identity(D3DTRANSFORMSTATETYPE state) {
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    TheDirectX9.SafeSetTransform(state, &identity);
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
        HintActor = Owned(new FormulaRilla(kCell));
        InsetActor = Owned(new Narration);
        new FadeIn(kFadeInFrames);
        // Only once everything is loaded: a load that fails must not leave a
        // think running against a match that never starts.
        if (EngineMovesFirst()) {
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
    if (CurrentStageRoom == this) CurrentStageRoom = nullptr;
}

void StageRoom::SetUpScene() {
    CreateSceneLight(Light, 0.2f, {-1.0f, -1.0f, -1.0f});
    SetUpSceneView(0.01f, 100.0f, D3DXVECTOR3(0.0f, 0.4f, -0.4f), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    TheDirectX9.SafeSetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}

void StageRoom::LoadModels() {
    BoardModel = new D3DXToonShadedObject;
    BoardModel->Load(kBoardModelPath, nullptr);
    for (int i = 0; i < kPieceModels; ++i) {
        PieceModels[i] = new D3DXToonShadedObject;
        PieceModels[i]->Load(kPieceModelPaths[i], nullptr);
    }
    TheDirectX9.CreateTexture(kCommonTexturePath, &CommonTexture);
    TheDirectX9.CreateTexture(kWindowTexturePath, &WindowTexture);
}

// Every step checks what was made, so that a construction that failed
// half-way gives back exactly what it took.
void StageRoom::TearDown() {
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
    if (MusicSlot >= 0) StopMusic(MusicSlot);
    MusicSlot = -1;
    ReleaseSceneObject(Light);
    // Without a device there is no state to put back (a match that failed
    // before the device existed).
    if (DirectX9::GetDevice() == nullptr) return;
    TheDirectX9.SafeSetRenderState(D3DRS_LIGHTING, TRUE);
    TheDirectX9.SetClearParameters(ClearParameters());
}

bool StageRoom::EngineMovesFirst() {
    const GlobalParameter& settings = Settings();
    return settings.PlayerTern == 1 || ShogiEngine::HandicapCode(settings.Handicap) != Hv_handicap_even;
}

// --- picking -----------------------------------------------------------------

Ray StageRoom::CursorRay() const {
    const GlobalParameter& settings = Settings();
    POINT cursor = {};
    GetCursorPos(&cursor);
    ScreenToClient(settings.hWnd, &cursor);
    const D3DXMATRIX projection(*reinterpret_cast<const float(*)[16]>(
        TheDirectX9.SafeGetTransform(D3DTS_PROJECTION)));
    const D3DXMATRIX view(*reinterpret_cast<const float(*)[16]>(TheDirectX9.SafeGetTransform(D3DTS_VIEW)));
    return MakePickRay(static_cast<float>(cursor.x), static_cast<float>(cursor.y),
                       static_cast<float>(settings.ScreenWidth), static_cast<float>(settings.ScreenHeight),
                       projection, view);
}

bool StageRoom::PickBoardCell(int32_t* column, int32_t* row) const {
    return stageroom::PickBoardCell(CursorRay(), column, row);
}

bool StageRoom::PickHandCell(int32_t* column, int32_t* row) const {
    return stageroom::PickHandCell(CursorRay(), column, row);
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
    if (IsPromotionWindowOpen || IsUndoWindowOpen || !IsPlayerTurn) return;
    int32_t column = 0, row = 0, handColumn = 0, handRow = 0;
    const bool boardHit = PickBoardCell(&column, &row);
    const bool handHit = PickHandCell(&handColumn, &handRow);
    if (!IsBoardPieceSelected && !IsHandPieceSelected) {
        SelectPiece(boardHit, column, row, handHit, handColumn, handRow);
        return;
    }
    if (IsBoardPieceSelected && !IsMoveCommitted && boardHit &&
        (column != SelectedColumn || row != SelectedRow) && DestinationMap[CellIndex(column, row)] == 1) {
        IsMoveCommitted = 1;
        IsPromoteChosen = 0;
        if (PromotableMap[CellIndex(column, row)] == 1) {
            PromotionWindow* question = new PromotionWindow;
            question->AddListener(OnPromotionAnswer);
            IsPromotionWindowOpen = 1;
        }
        DestinationColumn = column;
        DestinationRow = row;
        return;
    }
    if (IsHandPieceSelected && boardHit && DestinationMap[CellIndex(column, row)] == 1) TryDrop(column, row);
}

void StageRoom::SelectPiece(bool boardHit, int32_t column, int32_t row, bool handHit, int32_t handColumn,
                            int32_t handRow) {
    if (boardHit && IsPlayerPiece(Engine.GetState().squares[ViewSquare(column, row)])) {
        IsBoardPieceSelected = 1;
        SelectedColumn = column;
        SelectedRow = row;
        PlaySe(kClickSound, 0, 1.0f);
    } else if (handHit && HandGrid[handRow][handColumn] != kEmptyCode) {
        IsHandPieceSelected = 1;
        SelectedHandColumn = handColumn;
        SelectedHandRow = handRow;
        PlaySe(kClickSound, 0, 1.0f);
    }
}

void StageRoom::TryDrop(int32_t column, int32_t row) {
    ShogiMove drop = {};
    drop.from = static_cast<uint8_t>(Hv_from_drop + HandGrid[SelectedHandRow][SelectedHandColumn]);
    drop.to = static_cast<uint8_t>(ViewSquare(column, row));
    if (!Engine.IsValid(drop) || Engine.Apply(drop) != Hv_ok) return;
    IsHandPieceSelected = 0;
    HandOverToEngine();
    ReportPosition("drop", &drop);
}

void StageRoom::OnRightClick() {
    if (IsPromotionWindowOpen || IsUndoWindowOpen) return;
    if (IsBoardPieceSelected || IsHandPieceSelected) {
        IsBoardPieceSelected = 0;
        IsHandPieceSelected = 0;
        PlaySe(kUnclickSound, 0, 1.0f);
        return;
    }
    if (!IsPlayerTurn || !IsUndoOffered(Engine.GetState().ply, EngineMovesFirst() ? 1 : 0)) return;
    UndoWindow* question = new UndoWindow;
    question->AddListener(OnUndoAnswer);
    IsUndoWindowOpen = 1;
}

bool StageRoom::OnPromotionAnswer(int answer) {
    if (StageRoom* room = CurrentStageRoom) {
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
        room->Engine.Undo();
        room->Engine.Undo();
        room->IsBoardPieceSelected = 0;
        room->IsHandPieceSelected = 0;
        room->ReportPosition("undo", nullptr);
    }
    return true;
}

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
        Finish(HasPlayerWon(state.ply, ShogiEngine::HandicapCode(Settings().Handicap), EngineMovesFirst() ? 1 : 0));
        return 1;
    }
    MarkDestinations(candidates);
    FeedHints();
    return 1;
}

void StageRoom::PlayCommittedMove() {
    ShogiMove move = {};
    move.from = static_cast<uint8_t>(ViewSquare(SelectedColumn, SelectedRow));
    move.to = static_cast<uint8_t>(ViewSquare(DestinationColumn, DestinationRow));
    move.promote = IsPromoteChosen ? 1 : 0;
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
    if (Engine.TakeMove(reply)) {
        if (reply.from == Hv_from_resign) {
            // The engine's side has no legal move left: the player has won.
            Finish(true);
            return;
        }
        Sleep(kEngineReplyPauseMs);
        PlaySe(kSlapSound, 0, 1.0f);
        IsPlayerTurn = 1;
        new MoveEffect(SquareColumn(reply.to), SquareRow(reply.to));
        ReportPosition("reply", &reply);
        return;
    }
    if (Engine.HasThinkFailed()) {
        // No move to play: the match ends and the failure is shown once.
        StageRoomSceneState = 2;
        IsFinished = 1;
        throw L"Failed StageRoom::Update Hv_think_get_next";
    }
}

void StageRoom::RebuildHands(const ShogiBoardState& state) {
    BuildHandGrid(state.hands[0], HandGrid, &HandPawnCount);
    BuildHandGrid(state.hands[1], EnemyHandGrid, &EnemyPawnCount);
}

void StageRoom::Finish(bool playerWon) {
    FinishActor = Owned(new FinishEffect(playerWon));
    IsFinished = 1;
    FrameCount = 0;
    ReportPosition(playerWon ? "won" : "lost", nullptr);
}

void StageRoom::MarkDestinations(const std::vector<ShogiMove>& candidates) {
    if (IsBoardPieceSelected) {
        MarkBoardDestinations(candidates, SelectedColumn, SelectedRow, DestinationMap, PromotableMap);
    } else if (IsHandPieceSelected) {
        MarkDropDestinations(candidates, HandGrid[SelectedHandRow][SelectedHandColumn], DestinationMap);
        for (uint8_t& cell : PromotableMap) cell = 0;
    } else {
        for (uint8_t& cell : DestinationMap) cell = 0;
        for (uint8_t& cell : PromotableMap) cell = 0;
    }
}

void StageRoom::FeedHints() {
    if (Settings().Formula != 1 || !IsPlayerTurn || HintActor == nullptr) return;
    std::vector<ShogiMove> book;
    Engine.GetPatternMoves(book);
    int32_t column = -1, row = -1;
    if (!PickBoardCell(&column, &row)) column = row = -1;
    HintActor->SetHint(book, HandGrid, column, row);
}

void StageRoom::ReportPosition(const char* event, const ShogiMove* move) const {
    const ShogiBoardState state = Engine.GetState();
    DebugStream stream;
    stream << "StageRoom " << event << " ply=" << state.ply << " side=" << state.side;
    if (move != nullptr) {
        stream << " move=" << int(move->from) << ':' << int(move->to) << ':' << int(move->promote);
    }
    stream << " board=" << std::hex << std::setfill('0');
    for (uint8_t code : state.squares) stream << std::setw(2) << int(code);
    stream << " hands=";
    for (const auto& hand : state.hands) {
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
    // The picking rays use this camera too: it is the one in the cache.
    SetLookAtView(D3DXVECTOR3(0.0f, 0.48f, -0.22f), D3DXVECTOR3(0.0f, 0.0f, -0.01f));
    TheDirectX9.SafeSetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    if (BoardModel != nullptr) DrawModel(BoardModel, *BoardModel->GetWorldMatrix());
    DrawHand(HandGrid, HandPawnCount, false);
    DrawHand(EnemyHandGrid, EnemyPawnCount, true);
    if (IsBoardPieceSelected || IsHandPieceSelected) DrawDimming();
    const ShogiBoardState state = Engine.GetState();
    DrawBoardPieces(state);
    if (IsPlayerTurn && !IsFinished) DrawMarkers(state);
    return 1;
}

void StageRoom::DrawModel(D3DXToonShadedObject* model, const D3DXMATRIX& world) {
    if (model == nullptr) return;
    *model->GetWorldMatrix() = world;
    model->UpdateAnimationBlend();
    model->Draw();
}

void StageRoom::DrawHand(const HandCells& grid, int32_t pawnCount, bool engineSide) {
    // The engine's hand lies turned through the board's centre, facing the
    // player.
    const float side = engineSide ? -1.0f : 1.0f;
    D3DXMATRIX turn;
    D3DXMatrixRotationY(&turn, engineSide ? kPi : 0.0f);
    for (int32_t r = 0; r < kHandRows; ++r) {
        for (int32_t c = 0; c < kHandColumns; ++c) {
            const int32_t type = grid[r][c];
            if (type == kEmptyCode) continue;
            const bool lifted = !engineSide && IsHandPieceSelected && c == SelectedHandColumn && r == SelectedHandRow;
            const int32_t count = type == kPawn ? pawnCount : 1;
            for (int32_t k = 0; k < count; ++k) {
                const float lift = lifted && k == 0 ? kSelectionLift : 0.0f;
                const float x = boardmarks::HandX(c) + static_cast<float>(k) * kPawnStep;
                const float y = -static_cast<float>(k) * kPawnDrop + lift;
                D3DXMATRIX place, world;
                D3DXMatrixTranslation(&place, side * x, y, side * boardmarks::HandZ(r));
                D3DXMatrixMultiply(&world, &turn, &place);
                DrawModel(PieceModels[type], world);
            }
        }
    }
}

void StageRoom::DrawDimming() {
    boardmarks::Begin();
    for (int32_t r = 0; r < kBoardSize; ++r) {
        for (int32_t c = 0; c < kBoardSize; ++c) {
            if (DestinationMap[CellIndex(c, r)] != 0) continue;
            boardmarks::CellSquare(boardmarks::CellX(c, kCell), boardmarks::kSurfaceY, boardmarks::CellZ(r, kCell),
                                   boardmarks::kHalfCell, kDimColour);
        }
    }
    boardmarks::End();
}

void StageRoom::DrawBoardPieces(const ShogiBoardState& state) {
    const bool engineFirst = EngineMovesFirst();
    for (int32_t r = 0; r < kBoardSize; ++r) {
        for (int32_t file = 8; file >= 0; --file) {
            const int32_t s = 9 * r + file;
            const uint8_t code = state.squares[s];
            if (code == kEmptyCode) continue;
            const int32_t type = code & kTypeMask;
            const bool engines = (code & kSecondPlayerBit) != 0;
            const bool promoted = (code & kPromotedBit) != 0;
            int32_t model = type;
            if (type == kKing && (engines ? !engineFirst : engineFirst)) model = kSecondKingModel;
            float lift = promoted ? kPromotedLift[type] : 0.0f;
            if (IsBoardPieceSelected && SquareColumn(s) == SelectedColumn && SquareRow(s) == SelectedRow) {
                lift += kSelectionLift;
            }
            D3DXMATRIX turnOver, face, place, world;
            D3DXMatrixRotationZ(&turnOver, promoted ? kPi : 0.0f);
            D3DXMatrixRotationY(&face, engines ? kPi : 0.0f);
            D3DXMatrixTranslation(&place, static_cast<float>(4 - s % 9) * kCell, kPieceBase + lift,
                                  static_cast<float>(4 - s / 9) * kCell);
            D3DXMatrixMultiply(&world, &turnOver, &face);
            D3DXMatrixMultiply(&world, &world, &place);
            DrawModel(PieceModels[model], world);
        }
    }
}

void StageRoom::DrawMarkers(const ShogiBoardState& state) {
    int32_t column = 0, row = 0;
    const bool overBoard = PickBoardCell(&column, &row);
    if (IsBoardPieceSelected || IsHandPieceSelected) {
        if (IsBoardPieceSelected) {
            DrawBoardMarker(SelectedColumn, SelectedRow, true);
        } else {
            DrawHandMarker(SelectedHandColumn, SelectedHandRow, true);
        }
        if (overBoard && DestinationMap[CellIndex(column, row)] == 1) DrawBoardMarker(column, row, false);
        return;
    }
    if (overBoard && IsPlayerPiece(state.squares[ViewSquare(column, row)])) DrawBoardMarker(column, row, false);
    int32_t handColumn = 0, handRow = 0;
    if (PickHandCell(&handColumn, &handRow) && HandGrid[handRow][handColumn] != kEmptyCode) {
        DrawHandMarker(handColumn, handRow, false);
    }
}

void StageRoom::DrawBoardMarker(int32_t column, int32_t row, bool isSelected) {
    DrawMarker(boardmarks::CellX(column, kCell), boardmarks::kSurfaceY, boardmarks::CellZ(row, kCell), isSelected);
}

void StageRoom::DrawHandMarker(int32_t column, int32_t row, bool isSelected) {
    DrawMarker(boardmarks::HandX(column), 0.0f, boardmarks::HandZ(row), isSelected);
}

// Two squares of the marker tile turning against each other, added onto
// the picture.
void StageRoom::DrawMarker(float x, float y, float z, bool isSelected) {
    IDirect3DDevice9* device = DirectX9::GetDevice();
    if (device == nullptr) return;
    device->SetFVF(MarkerVertex::FVF);
    TheDirectX9.SafeSetTexture(0, &CommonTexture);
    TheDirectX9.SafeSetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    TheDirectX9.SafeSetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    TheDirectX9.SafeSetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    TheDirectX9.SafeSetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    TheDirectX9.SafeSetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    // Unlit: the vertices carry no normals, and the tile keeps its colours.
    TheDirectX9.SafeSetRenderState(D3DRS_LIGHTING, FALSE);
    Identity(D3DTS_WORLD);
    TheDirectX9.SafeSetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    TheDirectX9.SafeSetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    const float angle = static_cast<float>(FrameCount) / 100.0f;
    const float shift = isSelected ? 0.25f : 0.0f;
    const float u0 = 0.005f + shift, u1 = 0.245f + shift, v0 = 0.005f, v1 = 0.245f;
    const float squares[2][2] = {{kMarkerOuter, angle}, {kMarkerInner, -angle}};
    for (const auto& square : squares) {
        const float radius = square[0], a = square[1];
        const float theta[4] = {a + kPi / 2.0f, a, a + kPi, a + 3.0f * kPi / 2.0f};
        const float uv[4][2] = {{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}};
        MarkerVertex vertices[4];
        for (int i = 0; i < 4; ++i) {
            vertices[i] = {x + radius * std::cos(theta[i]), y, z + radius * std::sin(theta[i]), 0xFFFFFFFF,
                           uv[i][0], uv[i][1]};
        }
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, vertices, sizeof(MarkerVertex));
    }
    TheDirectX9.SafeSetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    TheDirectX9.SafeSetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    TheDirectX9.SafeSetRenderState(D3DRS_LIGHTING, TRUE);
    TheDirectX9.SafeSetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    TheDirectX9.SafeSetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
}
