#pragma once
// GDI text on the back buffer's device context. D3DFont holds one font and a
// colour and brackets the drawing: BeginFont takes the DC and selects the
// font, Draw writes, EndFont gives everything back. All of it between the
// frame's BeginScene and EndScene.
#include <windows.h>
#include <d3d9.h>

// The arguments of CreateFontW in its order, the face and the text colour.
struct D3DFontDesc {
    D3DFontDesc();

    int Height;
    int Width;
    int Escapement;
    int Orientation;
    int Weight;
    int Italic;
    int Underline;
    int StrikeOut;
    int CharSet;
    int OutputPrecision;
    int ClipPrecision;
    int Quality;
    int PitchAndFamily;
    wchar_t FaceName[256];
    COLORREF Color;
};

class D3DFont {
public:
    D3DFont();
    // Gives a held DC back (the GDI font is deleted only by DeleteFont).
    ~D3DFont();

    // Makes the font and takes the colour; replaces an existing font.
    // (windows.h may spell this CreateFontW; both spellings are this method.)
    void CreateFont(D3DFontDesc desc);
    void DeleteFont();
    void BeginFont();
    void SetBackMode(bool transparent);
    // Back-buffer pixels; draws nothing outside BeginFont ... EndFont.
    void Draw(int x, int y, const wchar_t* text);
    void EndFont();

    HFONT GetFont() const { return font_; }
    HDC GetDC() const { return dc_; }
    COLORREF GetColor() const { return color_; }

private:
    D3DFont(const D3DFont&) = delete;
    D3DFont& operator=(const D3DFont&) = delete;

    // EndFont's work; false when a call failed.
    bool GiveBack();

    IDirect3DSurface9* backBuffer_;
    HDC dc_;
    HFONT font_;
    HFONT previousFont_;
    COLORREF color_;
};
