// Runs the game's own code in a window of its own into one scene and prints
// what its frames cost, every frame drawn: the update pass, the clear, each
// actor class's draw, the debug text, the present and the whole frame (mean,
// 95th percentile and worst), then an empty frame (clear and present only)
// at the same size. Each measured frame is followed by the game's own wait,
// so the renderer gets the same slack as in the game. The screen size and
// the match settings come from config.txt in the working directory. The
// device runs its commands on a thread of its own, so each frame is also
// timed until the renderer has drawn it ("frame until drawn").
//
//     kv_frame_time <logo|title|options|eyecatch|intro|match|won> [capture.bmp]
//
// With a file name, the picture of a measured frame from the 60th on is saved
// there (the game's own screenshot), so that two builds can be compared: the
// first one in which the scene does not depend on the engine's timing (the
// match shows its fixed position while the engine thinks, no move marker),
// with the dancers at a fixed point of their dance.
//
// Output, one line per figure:
//     figure <scene> <width>x<height> <name> mean <ms> p95 <ms> max <ms>
#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "GameMain.h"
#include "ProbeWindow.h"
#include "SceneSteps.h"
#include "WindowsBench.h"
#include "actors/CharacterSystem.h"
#include "actors/GUI_Input.h"
#include "graphics/DebugTextOverlay.h"
#include "graphics/DirectX9.h"
#include "match/MoveEffect.h"
#include "match/Narration.h"
#include "match/StageRoom.h"
#include "scenes/Fukidasi.h"
#include "scenes/Title.h"
#include "system/FrameTimer.h"
#include "system/GlobalParameter.h"
#include "system/InputSystem.h"

namespace {

constexpr int kFrames = 180;
constexpr int kCaptureFrame = 60;
// The inset's frame count in the captured frame.
constexpr uint32_t kCapturedDanceFrame = 600;
constexpr int32_t kFramePeriodMicroseconds = 16667;
constexpr DWORD kTimeoutMs = 120000;
// The match's fade-in is over by then.
constexpr uint32_t kMatchSettledFrame = 90;

void DropDebugText(const wchar_t*) {}

double Now() { return 1000.0 * winbench::Seconds(); }

// Samples of one figure, one per measured frame.
struct Figure {
    std::vector<double> samples;

    double Mean() const {
        double sum = 0.0;
        for (double s : samples) sum += s;
        return samples.empty() ? 0.0 : sum / samples.size();
    }
    double Percentile95() const {
        if (samples.empty()) return 0.0;
        std::vector<double> sorted(samples);
        std::sort(sorted.begin(), sorted.end());
        const std::size_t index = static_cast<std::size_t>(std::ceil(0.95 * sorted.size())) - 1;
        return sorted[std::min(index, sorted.size() - 1)];
    }
    double Worst() const { return samples.empty() ? 0.0 : *std::max_element(samples.begin(), samples.end()); }
};

// Figures in the order they were first named.
class Figures {
public:
    Figure& operator[](const std::string& name) {
        auto found = index_.find(name);
        if (found != index_.end()) return figures_[found->second].second;
        index_[name] = figures_.size();
        figures_.emplace_back(name, Figure());
        return figures_.back().second;
    }
    // Appends the other's samples, the figures named as given (all when
    // none are) and under the name with the suffix.
    void Merge(const Figures& other, const std::vector<std::string>& names = {}, const std::string& suffix = "") {
        for (const auto& [name, figure] : other.figures_) {
            if (!names.empty() && std::find(names.begin(), names.end(), name) == names.end()) continue;
            std::vector<double>& samples = (*this)[name + suffix].samples;
            samples.insert(samples.end(), figure.samples.begin(), figure.samples.end());
        }
    }
    void Print(const char* scene) const {
        const GlobalParameter& settings = *GlobalParameter::GetInstance();
        for (const auto& [name, figure] : figures_) {
            std::printf("figure %s %dx%d %s mean %.3f p95 %.3f max %.3f\n", scene, settings.ScreenWidth,
                        settings.ScreenHeight, name.c_str(), figure.Mean(), figure.Percentile95(), figure.Worst());
        }
        std::fflush(stdout);
    }

private:
    std::map<std::string, std::size_t> index_;
    std::vector<std::pair<std::string, Figure>> figures_;
};

std::string ClassName(const Character* actor) {
    const char* mangled = typeid(*actor).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain != nullptr ? plain : mangled;
    std::free(plain);
    return name;
}

// The scene step of the state the frame is in, as the game's frame calls it.
void RunSceneStep() {
    switch (SceneState) {
    case 1:
        RunTeskLogoScene();
        break;
    case 2:
        RunTitleScene();
        break;
    case 3:
        RunEyeCatchScene();
        break;
    case 4:
        RunIntroductionScene();
        break;
    case 5:
        RunStageRoomScene();
        break;
    default:
        break;
    }
}

bool HasPriority(const Character* actor) { return actor->Priority != CharacterSystem::kNoPriority; }

bool DrawOrderLess(const Character* a, const Character* b) {
    if (std::isnan(a->Priority) || std::isnan(b->Priority)) return !std::isnan(a->Priority) && std::isnan(b->Priority);
    return CharacterBase::PriorityLess(a, b);
}

// The actors in the draw pass's order: the first layer unprioritised, then
// prioritised; the overlay prioritised, then unprioritised.
std::vector<Character*> DrawOrder() {
    std::vector<Character*> groups[4];
    for (Character* actor : CharacterList) {
        const bool prioritised = HasPriority(actor);
        groups[actor->IsOverlay == 0 ? (prioritised ? 1 : 0) : (prioritised ? 2 : 3)].push_back(actor);
    }
    std::stable_sort(groups[1].begin(), groups[1].end(), DrawOrderLess);
    std::stable_sort(groups[2].begin(), groups[2].end(), DrawOrderLess);
    std::vector<Character*> order;
    for (const auto& group : groups) order.insert(order.end(), group.begin(), group.end());
    return order;
}

// The update pass as CharacterBase::UpdateAll runs it, each actor class's
// Update timed on its own.
void TimedUpdatePass(Figures& figures) {
    std::map<std::string, double> updated;
    for (std::size_t i = 0; i < CharacterList.size(); ++i) {
        Character* actor = CharacterList[i];
        const std::string name = "update " + ClassName(actor);
        const double start = Now();
        actor->Update();
        updated[name] += Now() - start;
        // Deleted during its own Update: the list closed up over it.
        if (i >= CharacterList.size() || CharacterList[i] != actor) {
            --i;
            continue;
        }
        ++actor->FrameCount;
        if (actor->Life != CharacterSystem::kEndlessLife && actor->Life > 0) --actor->Life;
    }
    for (const auto& [name, ms] : updated) figures[name].samples.push_back(ms);
}

// Waits until the renderer has done everything asked of it so far: with the
// device's commands run on a thread of their own, a draw call returns long
// before its picture is drawn.
void WaitForRenderer(IDirect3DQuery9* query) {
    if (query == nullptr || FAILED(query->Issue(D3DISSUE_END))) return;
    while (query->GetData(nullptr, 0, D3DGETDATA_FLUSH) == S_FALSE) Sleep(0);
}

// With KV_FRAME_TIME_EACH_DRAW set, the renderer is waited for after each
// actor's draw, so that each class's figure holds its rendering too (the
// frame then no longer overlaps the renderer's work with the game's).
bool WaitsAfterEachDraw() {
    static const bool waits = std::getenv("KV_FRAME_TIME_EACH_DRAW") != nullptr;
    return waits;
}

// One frame as the game runs it, every part timed, then until the renderer
// has drawn it; the game's wait follows.
void MeasuredFrame(Figures& figures, IDirect3DQuery9* query) {
    const double start = Now();
    TheInputSystem.GetStatus();
    double mark = Now();
    figures["input"].samples.push_back(mark - start);
    double next = mark;
    {
        // As the game's frame: the cursor is read once for the whole update.
        GUI_Input::SharedCursor cursor;
        RunSceneStep();
        next = Now();
        figures["scene step"].samples.push_back(next - mark);
        if (!GlobalParameter::GetInstance()->IsPause) TimedUpdatePass(figures);
    }
    mark = Now();
    figures["update"].samples.push_back(mark - start);
    TheDirectX9.BeginRender();
    next = Now();
    figures["clear"].samples.push_back(next - mark);
    mark = next;
    std::map<std::string, double> drawn;
    for (Character* actor : DrawOrder()) {
        actor->Draw();
        if (WaitsAfterEachDraw()) WaitForRenderer(query);
        next = Now();
        drawn["draw " + ClassName(actor)] += next - mark;
        mark = next;
    }
    for (const auto& [name, ms] : drawn) figures[name].samples.push_back(ms);
    TheDebugTextOverlay.Draw();
    next = Now();
    figures["text"].samples.push_back(next - mark);
    mark = next;
    TheDirectX9.EndRender();
    next = Now();
    figures["present"].samples.push_back(next - mark);
    figures["frame"].samples.push_back(next - start);
    WaitForRenderer(query);
    figures["frame until drawn"].samples.push_back(Now() - start);
    ++FrameCounter;
    CharacterSystemRoot->Sweep();
    KeepFrame(kFramePeriodMicroseconds);
}

// Clear and present alone: what the platform costs for a frame of this size.
void EmptyFrame(Figures& figures, IDirect3DQuery9* query) {
    const double start = Now();
    TheDirectX9.BeginRender();
    TheDirectX9.EndRender();
    figures["empty frame"].samples.push_back(Now() - start);
    WaitForRenderer(query);
    figures["empty frame until drawn"].samples.push_back(Now() - start);
    KeepFrame(kFramePeriodMicroseconds);
}

// Whole frames of the game until the condition holds; false on a timeout
// or the window's end.
bool RunUntil(const std::function<bool()>& ready, DWORD start) {
    GameMain* game = GameMain::GetInstance();
    while (!ready()) {
        if (!PumpMessages() || GetTickCount() - start > kTimeoutMs) return false;
        game->RunFrame();
    }
    return true;
}

bool RunFrames(int frames, DWORD start) {
    int left = frames;
    return RunUntil([&] { return left-- <= 0; }, start);
}

// Keeps the engine thinking on the same position: once it has replied, its
// move is taken back and it thinks again. False once the match is over.
bool KeepEngineThinking() {
    StageRoom* room = CurrentStageRoom;
    if (room == nullptr || room->IsFinished) return false;
    if (!room->IsPlayerTurn) return true;
    if (room->Engine.Undo() != Hv_ok) return true;
    // The taken-back move's marker goes with it.
    for (Character* actor : CharacterList) {
        if (dynamic_cast<MoveEffect*>(actor) != nullptr) actor->Kill();
    }
    room->IsPlayerTurn = 0;
    room->Engine.StartThinking();
    return true;
}

// The match starts over from a fixed position with the engine to move, so
// that every run shows the same board (the engine's book picks its moves at
// random): the set-up, then each side's last legal move twice, which leaves
// the book behind, so the engine searches.
void StartOver() {
    const GlobalParameter& settings = *GlobalParameter::GetInstance();
    ShogiEngine& engine = CurrentStageRoom->Engine;
    engine.Init(settings.Level, settings.Handicap, settings.ThinkTime);
    for (int ply = 0; ply < 4; ++ply) {
        std::vector<ShogiMove> moves;
        engine.GetAllCandidates(moves);
        if (moves.empty() || engine.Apply(moves.back()) != Hv_ok) return;
    }
}

bool IsMatchSteady() {
    if (CurrentStageRoom == nullptr || !CurrentStageRoom->Engine.IsThinking()) return false;
    for (Character* actor : CharacterList) {
        if (dynamic_cast<MoveEffect*>(actor) != nullptr) return false;
    }
    return true;
}

void FixDance() {
    for (Character* actor : CharacterList) {
        if (dynamic_cast<Narration*>(actor) != nullptr) actor->FrameCount = kCapturedDanceFrame;
    }
}

bool Stays() { return true; }

bool IsMatchSettled() { return CurrentStageRoom != nullptr && CurrentStageRoom->FrameCount >= kMatchSettledFrame; }

// The side to move loses every piece it has: with no move left, the match
// ends at once, as won by the player (the position has no moves played).
void TakeAwayMoversPieces() {
    Hv_board* board = CurrentStageRoom->Engine.GetBoard();
    ShogiBoardState state = {};
    Hv_board_get_state(board, &state);
    const uint8_t moverBit = state.side == 0 ? 0 : 16;
    for (uint8_t& code : state.squares) {
        if (code != 15 && (code & 16) == moverBit) code = 15;
    }
    std::memset(state.hands[state.side], 0, sizeof(state.hands[state.side]));
    Hv_board_set_state(board, &state);
}

struct Scene {
    const char* name;
    int state;
    // Brings the scene to where it is measured; false when it cannot.
    std::function<bool(DWORD start)> prepare;
    // Called after each measured frame; false once the scene is no longer
    // the one measured.
    std::function<bool()> keep;
    // True in a frame whose picture does not depend on the run's timing.
    std::function<bool()> steady = Stays;
};

const Scene kScenes[] = {
    {"logo", 1, [](DWORD start) { return RunFrames(10, start); }, Stays},
    {"title", 2, [](DWORD start) { return RunFrames(40, start); }, Stays},
    {"options", 2,
     [](DWORD start) {
         if (!RunFrames(40, start) || TitleState != 1) return false;
         Title::OnOption(0);
         return RunFrames(10, start);
     },
     Stays},
    {"eyecatch", 3, [](DWORD start) { return RunFrames(10, start); }, Stays},
    {"intro", 4,
     [](DWORD start) {
         return RunUntil([] { return !FukidasiList.empty() && FukidasiList.back()->IsVisible; }, start);
     },
     Stays},
    {"match", 5,
     [](DWORD start) {
         if (!RunUntil([] { return IsMatchSettled() && CurrentStageRoom->IsPlayerTurn != 0; }, start)) return false;
         StartOver();
         CurrentStageRoom->IsPlayerTurn = 0;
         CurrentStageRoom->Engine.StartThinking();
         return RunUntil([] { return CurrentStageRoom->Engine.IsThinking(); }, start);
     },
     KeepEngineThinking, IsMatchSteady},
    {"won", 5,
     [](DWORD start) {
         if (!RunUntil([] { return IsMatchSettled() && CurrentStageRoom->IsPlayerTurn != 0; }, start)) return false;
         StartOver();
         TakeAwayMoversPieces();
         CurrentStageRoom->IsPlayerTurn = 0;
         return RunUntil([] { return CurrentStageRoom->IsFinished != 0; }, start);
     },
     Stays},
};

}  // namespace

int main(int argc, char** argv) {
    const Scene* scene = nullptr;
    for (const Scene& s : kScenes) {
        if (argc > 1 && std::strcmp(argv[1], s.name) == 0) scene = &s;
    }
    if (scene == nullptr) {
        std::printf("usage: kv_frame_time logo|title|options|eyecatch|intro|match|won\n");
        return 1;
    }
    std::wstring capture;
    if (argc > 2) capture.assign(argv[2], argv[2] + std::strlen(argv[2]));
    if (!OpenProbeWindow(L"Kalvendo frame time", L"KALVENDO_FRAME_TIME", DropDebugText)) return 1;
    const DWORD start = GetTickCount();
    try {
        // Straight into the scene: the states before it need clicks.
        SceneState = scene->state;
        if (!scene->prepare(start)) {
            std::printf("failure: %s not reached\n", scene->name);
            return 3;
        }
        const int state = SceneState;
        IDirect3DQuery9* query = nullptr;
        if (FAILED(DirectX9::GetDevice()->CreateQuery(D3DQUERYTYPE_EVENT, &query))) query = nullptr;
        Figures figures;
        for (int frame = 0; frame < kFrames; ++frame) {
            if (!PumpMessages()) return 5;
            // The frame that takes the engine's reply holds the pause before
            // it is shown; it is counted apart from the frames of thinking.
            const bool wasThinking = CurrentStageRoom != nullptr && !CurrentStageRoom->IsPlayerTurn;
            if (frame >= kCaptureFrame && !capture.empty() && scene->steady()) {
                FixDance();
                TheDirectX9.SaveScreen(capture.c_str());
                capture.clear();
            }
            Figures frameFigures;
            MeasuredFrame(frameFigures, query);
            if (wasThinking && CurrentStageRoom->IsPlayerTurn) {
                figures.Merge(frameFigures, {"update", "frame"}, " with the engine's reply");
            } else {
                figures.Merge(frameFigures);
            }
            if (SceneState != state || !scene->keep()) {
                std::printf("failure: %s left during the measured frames\n", scene->name);
                return 4;
            }
        }
        for (int frame = 0; frame < kFrames; ++frame) EmptyFrame(figures, query);
        if (query != nullptr) query->Release();
        figures.Print(scene->name);
    } catch (const wchar_t* failure) {
        std::printf("failure: %ls\n", failure);
        return 2;
    }
    return 0;
}
