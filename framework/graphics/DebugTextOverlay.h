#pragma once
// 40 rows of debug text drawn over the frame, white over a black copy one
// pixel right and down. A row written before a drawn frame shows in that
// frame only.
#include "graphics/D3DFont.h"

class DebugTextOverlay {
public:
    enum { ROWS = 40, ROW_LENGTH = 54 };  // 53 characters and a terminator

    DebugTextOverlay();
    ~DebugTextOverlay();

    // Both fonts for that screen size (after ReleaseFonts, if any existed).
    void CreateFonts(int screenWidth, int screenHeight);
    // Draws every row, then clears them; with every row empty the frame is
    // left alone.
    void Draw();
    void ReleaseFonts();

    D3DFont* TextFont;
    D3DFont* ShadowFont;
    wchar_t Rows[ROWS][ROW_LENGTH];
    int ScreenWidth;
    int ScreenHeight;

private:
    DebugTextOverlay(const DebugTextOverlay&) = delete;
    DebugTextOverlay& operator=(const DebugTextOverlay&) = delete;

    void DrawRows(D3DFont* font, int offset);
    bool HasText() const;
};

// The program's one overlay, constructed before the entry point.
extern DebugTextOverlay TheDebugTextOverlay;
