/*
 * Draws GDI text onto the Direct3D back buffer by borrowing its surface and device context for a
 * short bracket. BeginFont fills backBuffer_, dc_ and previousFont_, Draw writes through dc_, and
 * EndFont undoes this in reverse order with GiveBack, which the destructor and a failed BeginFont
 * also use. Failures are thrown as wide string literals. The font itself outlives the bracket.
 */
#include "graphics/D3DFont.h"

#include <cwchar>

#include "graphics/DirectX9.h"

D3DFontDesc::D3DFontDesc()
    : Height(0), Width(0), Escapement(0), Orientation(0), Weight(0), Italic(0), Underline(0), StrikeOut(0),
      CharSet(SHIFTJIS_CHARSET), OutputPrecision(0), ClipPrecision(0), Quality(0), PitchAndFamily(0), FaceName(),
      Color(0x00FFFFFF) {
    std::wcscpy(FaceName, L"Ariel");
}

D3DFont::D3DFont()
    : backBuffer_(nullptr), dc_(nullptr), font_(nullptr), previousFont_(nullptr), color_(0x00FFFFFF) {}

D3DFont::~D3DFont() {
    GiveBack();
}

void D3DFont::CreateFont(D3DFontDesc desc) {
    if (font_ != nullptr) {
        // GDI does not delete a font that is still selected into a device context, so inside a
        // bracket the earlier font goes back in first. The new one is selected by the next
        // BeginFont.
        if (dc_ != nullptr && previousFont_ != nullptr) {
            if (SelectObject(dc_, previousFont_) == nullptr) {
                throw L"Failed D3DFont::CreateFont SelectObject[hFontOld";
            }
            previousFont_ = nullptr;
        }
        DeleteFont();
    }
    // desc is a copy, so the forced terminator at index 255 cuts an overlong face without touching
    // the caller's struct.
    desc.FaceName[sizeof(desc.FaceName) / sizeof(desc.FaceName[0]) - 1] = L'\0';
    font_ = ::CreateFontW(desc.Height, desc.Width, desc.Escapement, desc.Orientation, desc.Weight,
                        static_cast<DWORD>(desc.Italic), static_cast<DWORD>(desc.Underline),
                        static_cast<DWORD>(desc.StrikeOut), static_cast<DWORD>(desc.CharSet),
                        static_cast<DWORD>(desc.OutputPrecision), static_cast<DWORD>(desc.ClipPrecision),
                        static_cast<DWORD>(desc.Quality), static_cast<DWORD>(desc.PitchAndFamily), desc.FaceName);
    if (font_ == nullptr) {
        throw L"Failed D3DFont::CreateFont CreateFont";
    }
    color_ = desc.Color;
}

void D3DFont::DeleteFont() {
    if (font_ == nullptr) {
        return;
    }
    if (!DeleteObject(font_)) {
        throw L"Failed D3DFont::DeleteFont DeleteObject[hFont]";
    }
    font_ = nullptr;
}

void D3DFont::BeginFont() {
    IDirect3DDevice9* device = DirectX9::GetDevice();
    // GetBackBuffer adds a reference to the surface, and a device Reset fails while one is held,
    // so it has to be released on failure as well.
    if (device == nullptr || FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer_))) {
        backBuffer_ = nullptr;
        throw L"Failed D3DFont::BeginFont GetBackBuffer";
    }
    if (FAILED(backBuffer_->GetDC(&dc_))) {
        // Nothing stays taken when the DC cannot be had.
        dc_ = nullptr;
        backBuffer_->Release();
        backBuffer_ = nullptr;
        throw L"Failed D3DFont::BeginFont GetDC";
    }
    if (font_ != nullptr) {
        previousFont_ = static_cast<HFONT>(SelectObject(dc_, font_));
        if (previousFont_ == nullptr) {
            GiveBack();
            throw L"Failed D3DFont::BeginFont SelectObject[hFont]";
        }
    }
}

void D3DFont::SetBackMode(bool transparent) {
    if (SetBkMode(dc_, transparent ? TRANSPARENT : OPAQUE) == 0) {
        throw L"Failed D3DFont::SetBackMode SetBkMode";
    }
}

void D3DFont::Draw(int x, int y, const wchar_t* text) {
    if (dc_ == nullptr) {
        return;
    }
    SetTextColor(dc_, color_);
    if (!TextOutW(dc_, x, y, text, static_cast<int>(std::wcslen(text)))) {
        throw L"Failed D3DFont::Draw TextOut";
    }
}

void D3DFont::EndFont() {
    // With no device context or no font to put back nothing can fail, so EndFont outside a bracket
    // does nothing and does not throw.
    const bool fontBack = dc_ == nullptr || previousFont_ == nullptr || SelectObject(dc_, previousFont_) != nullptr;
    if (!fontBack) {
        // The DC and the surface still go back; only then is it reported.
        previousFont_ = nullptr;
        GiveBack();
        throw L"Failed D3DFont::EndFont SelectObject[hFontOld]";
    }
    previousFont_ = nullptr;
    if (!GiveBack()) {
        throw L"Failed D3DFont::EndFont ReleaseDC";
    }
}

// Each member is cleared as it is given back, so a second call finds nothing to do. The result
// reflects ReleaseDC alone, which needs the surface and therefore comes before its Release.
bool D3DFont::GiveBack() {
    bool released = true;
    if (dc_ != nullptr) {
        if (previousFont_ != nullptr) {
            SelectObject(dc_, previousFont_);
            previousFont_ = nullptr;
        }
        if (backBuffer_ != nullptr) {
            released = SUCCEEDED(backBuffer_->ReleaseDC(dc_));
        }
        dc_ = nullptr;
    }
    if (backBuffer_ != nullptr) {
        backBuffer_->Release();
        backBuffer_ = nullptr;
    }
    return released;
}
