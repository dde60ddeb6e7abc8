#include "graphics/DebugTextOverlay.h"

#include <cstring>

DebugTextOverlay TheDebugTextOverlay;

namespace {

constexpr wchar_t kOverlayFace[] = L"ＭＳ ゴシック";
constexpr COLORREF kShadowColor = 0x00000000;

// Ends the font's block also when a draw inside it throws, so that the back
// buffer's DC is never left taken.
class FontBlock {
public:
    explicit FontBlock(D3DFont* font) : font_(font), ended_(false) { font_->BeginFont(); }
    ~FontBlock() {
        if (!ended_) {
            try {
                font_->EndFont();
            } catch (const wchar_t*) {
                // The draw's own failure is the one reported.
            }
        }
    }
    void End() {
        ended_ = true;
        font_->EndFont();
    }

private:
    D3DFont* font_;
    bool ended_;
};

}  // namespace

DebugTextOverlay::DebugTextOverlay() : TextFont(nullptr), ShadowFont(nullptr), Rows(), ScreenWidth(0), ScreenHeight(0) {}

DebugTextOverlay::~DebugTextOverlay() {
    try {
        ReleaseFonts();
    } catch (const wchar_t*) {
        // At exit nobody is left to show it.
    }
}

void DebugTextOverlay::CreateFonts(int screenWidth, int screenHeight) {
    // Fonts of an earlier screen size would be lost, not freed.
    ReleaseFonts();
    ScreenWidth = screenWidth;
    ScreenHeight = screenHeight;
    D3DFontDesc desc;
    desc.Height = (-screenHeight / 40) * 2;
    desc.Width = screenWidth / 53;
    std::memcpy(desc.FaceName, kOverlayFace, sizeof(kOverlayFace));
    TextFont = new D3DFont();
    TextFont->CreateFont(desc);
    desc.Color = kShadowColor;
    ShadowFont = new D3DFont();
    ShadowFont->CreateFont(desc);
}

void DebugTextOverlay::Draw() {
    // Taking the back buffer's DC makes the device finish every draw of the
    // frame and copy the picture out and back in: only done for some text.
    if (HasText()) {
        DrawRows(ShadowFont, 1);
        DrawRows(TextFont, 0);
    }
    std::memset(Rows, 0, sizeof(Rows));
}

bool DebugTextOverlay::HasText() const {
    for (const wchar_t* row : Rows) {
        if (row[0] != L'\0') return true;
    }
    return false;
}

void DebugTextOverlay::DrawRows(D3DFont* font, int offset) {
    if (font == nullptr) {
        return;
    }
    FontBlock block(font);
    font->SetBackMode(true);
    for (int i = 0; i < ROWS; ++i) {
        font->Draw(offset, (i * ScreenHeight / 40) * 2 + offset, Rows[i]);
    }
    block.End();
}

void DebugTextOverlay::ReleaseFonts() {
    D3DFont** fonts[] = {&TextFont, &ShadowFont};
    for (D3DFont** font : fonts) {
        if (*font == nullptr) {
            continue;
        }
        (*font)->DeleteFont();
        delete *font;
        *font = nullptr;
    }
}
