// Runs the game's own code straight into a match whose engine thinks first
// and prints what a logic frame costs while it thinks: the update pass, the
// board scene's draw, the dancing inset's draw and the present, each timed
// on its own, then whole frames as the game runs them. The screen size and
// the match settings come from config.txt in the working directory.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "GameMain.h"
#include "ProbeWindow.h"
#include "WindowsBench.h"
#include "actors/CharacterSystem.h"
#include "graphics/DirectX9.h"
#include "match/Narration.h"
#include "match/StageRoom.h"
#include "system/DebugStream.h"
#include "system/GlobalParameter.h"
#include "system/InputSystem.h"

namespace {

constexpr int kMatchScene = 5;
constexpr int kFrames = 120;
constexpr DWORD kTimeoutMs = 90000;

std::wstring Line;
std::vector<std::wstring> FrameLines;

// Keeps the game's own frame-time reports, drops the rest of its output.
void KeepFrameLines(const wchar_t* text) {
    for (; *text; ++text) {
        if (*text != L'\n') {
            Line += *text;
            continue;
        }
        if (Line.rfind(L"frame time:", 0) == 0) FrameLines.push_back(Line);
        Line.clear();
    }
}

// Milliseconds on the performance counter.
double Now() {
    return 1000.0 * winbench::Seconds();
}

struct Figure {
    const char* name;
    std::vector<double> samples;
    void Print() const {
        double sum = 0.0, worst = 0.0;
        for (double s : samples) {
            sum += s;
            worst = std::max(worst, s);
        }
        std::printf("  %-8s mean %6.2f ms  max %6.2f ms\n", name, sum / samples.size(), worst);
    }
};

bool PumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) return false;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return true;
}

Narration* FindInset() {
    for (Character* c : CharacterList) {
        if (Narration* inset = dynamic_cast<Narration*>(c)) return inset;
    }
    return nullptr;
}

// Plays the player's side at once with the first legal move, so that the
// engine, out of its book soon, is thinking for most of the frames.
void KeepEngineThinking(StageRoom* room) {
    if (!room->IsPlayerTurn || room->IsFinished) return;
    std::vector<ShogiMove> moves;
    room->Engine.GetAllCandidates(moves);
    if (moves.empty() || room->Engine.Apply(moves.front()) != Hv_ok) return;
    room->IsPlayerTurn = 0;
    room->Engine.StartThinking();
}

}  // namespace

int main() {
    if (!OpenProbeWindow(L"Kalvendo match frame time", L"KALVENDO_MATCH_FRAME_TIME", KeepFrameLines)) return 1;
    const DWORD start = GetTickCount();
    try {
        GameMain* game = GameMain::GetInstance();
        SceneState = kMatchScene;
        // Into the match, and on until its fade-in is over and the engine thinks.
        while (CurrentStageRoom == nullptr || CurrentStageRoom->FrameCount < 90 ||
               !CurrentStageRoom->Engine.IsThinking()) {
            if (!PumpMessages() || GetTickCount() - start > kTimeoutMs) return 3;
            game->RunFrame();
            if (CurrentStageRoom != nullptr && CurrentStageRoom->FrameCount >= 90) {
                KeepEngineThinking(CurrentStageRoom);
            }
        }
        Narration* inset = FindInset();
        if (inset == nullptr) return 4;
        Figure update{"update", {}}, board{"board", {}}, insetDraw{"inset", {}}, present{"present", {}},
            total{"total", {}};
        for (int frame = 0; frame < kFrames; ++frame) {
            if (!PumpMessages()) return 5;
            KeepEngineThinking(CurrentStageRoom);
            const double t0 = Now();
            TheInputSystem.GetStatus();
            CharacterSystemRoot->UpdateAll();
            const double t1 = Now();
            TheDirectX9.BeginRender();
            CurrentStageRoom->Draw();
            const double t2 = Now();
            inset->Draw();
            const double t3 = Now();
            TheDirectX9.EndRender();
            const double t4 = Now();
            CharacterSystemRoot->Sweep();
            update.samples.push_back(t1 - t0);
            board.samples.push_back(t2 - t1);
            insetDraw.samples.push_back(t3 - t2);
            present.samples.push_back(t4 - t3);
            total.samples.push_back(t4 - t0);
        }
        // Whole frames of the game itself (every other actor included).
        FrameLines.clear();
        for (int frame = 0; frame < 2 * 60; ++frame) {
            if (!PumpMessages()) return 5;
            KeepEngineThinking(CurrentStageRoom);
            game->RunFrame();
        }
        const GlobalParameter& settings = *GlobalParameter::GetInstance();
        std::printf("match while the engine thinks, %dx%d, %zu frames:\n", settings.ScreenWidth,
                    settings.ScreenHeight, update.samples.size());
        for (const Figure* f : {&update, &board, &insetDraw, &present, &total}) f->Print();
        for (const std::wstring& line : FrameLines) std::printf("  game %ls\n", line.c_str());
        std::fflush(stdout);
    } catch (const wchar_t* failure) {
        std::printf("failure: %ls\n", failure);
        return 2;
    }
    return 0;
}
