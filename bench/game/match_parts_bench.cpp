// Prints what the match's own actors cost per drawn frame on this machine's
// device, run from the game's run directory (it loads the game's data and
// the engine's book):
//   match_parts_bench [frames = 120]
// the dancing inset (a second scene into its 1024 x 1024 target and the two
// edge slices) and the book-move figures of the even start with one of them
// hovered, at 640 x 480 and 800 x 600.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <windows.h>
#include <d3dx9.h>

#include "WindowsBench.h"
#include "actors/CharacterSystem.h"
#include "graphics/DirectX9.h"
#include "match/FormulaRilla.h"
#include "match/Narration.h"
#include "match/ShogiEngine.h"
#include "system/GlobalParameter.h"

namespace {

// The match's camera: from the player's seat over the board.
void MatchCamera() {
    const D3DXVECTOR3 eye(0.0f, 0.3f, -0.3f), target(0.0f, 0.0f, 0.0f), up(0.0f, 1.0f, 0.0f);
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &target, &up);
    TheDirectX9.SafeSetTransform(D3DTS_VIEW, &view);
    const float fieldOfView = 0.7853982f, nearPlane = 0.01f, farPlane = 100.0f;
    TheDirectX9.SetProjection(&fieldOfView, &nearPlane, &farPlane);
}

// Milliseconds per drawn frame of the draw, the frame's clear and present
// taken out.
double PerFrame(int frames, const std::function<void()>& draw) {
    auto run = [&](bool drawing) {
        return winbench::SecondsPerDrawnFrame(frames, [&] {
            if (drawing) draw();
        });
    };
    run(true);  // warm-up
    const double empty = run(false);
    return (run(true) - empty) * 1e3;
}

int Run(int frames) {
    struct Mode {
        int width, height;
    };
    HWND window = winbench::MakeWindow(L"KvMatchPartsBench", L"match parts bench", 800, 600);
    GlobalParameter::GetInstance()->hWnd = window;
    TheDirectX9.Init(window, 640, 480, true, false);
    ShogiEngine engine;
    if (!engine.Init(5, 0, 1)) {
        std::fprintf(stderr, "the engine could not be set up\n");
        return 1;
    }
    std::vector<ShogiMove> book;
    engine.GetPatternMoves(book);
    FormulaRilla::HandCells hand;
    for (auto& row : hand) {
        for (int32_t& cell : row) cell = FormulaRilla::kEmptyCell;
    }
    for (const Mode mode : {Mode{640, 480}, Mode{800, 600}}) {
        TheDirectX9.ChangeScreenMode(mode.width, mode.height, true, false);
        MatchCamera();
        Narration* inset = new Narration;
        FormulaRilla* hints = new FormulaRilla(0.03333f);
        if (!book.empty()) hints->SetHint(book, hand, 8 - book.front().to % 9, book.front().to / 9);
        const double insetCost = PerFrame(frames, [&] {
            ++inset->FrameCount;
            inset->Draw();
        });
        const double hintCost = PerFrame(frames, [&] {
            ++hints->FrameCount;
            hints->Draw();
        });
        std::printf("%d x %d: dancing inset %.2f ms per drawn frame; %zu book-move figures, one hovered, %.2f ms\n",
                    mode.width, mode.height, insetCost, book.size(), hintCost);
        inset->Kill();
        hints->Kill();
        CharacterBase().Sweep();
    }
    TheDirectX9.Release();
    DestroyWindow(window);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 120;
    if (frames <= 0) {
        std::fprintf(stderr, "usage: match_parts_bench [frames]\n");
        return 2;
    }
    try {
        return Run(frames);
    } catch (const wchar_t* message) {
        std::fprintf(stderr, "%ls\n", message);
        return 1;
    }
}
