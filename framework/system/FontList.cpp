#include "FontList.h"

#include <cwchar>

namespace {

// The fonts the last enumeration collected.
std::vector<ENUMLOGFONTW> InstalledFontList;

bool IsWanted(const ENUMLOGFONTW& font, bool fixedPitchOnly) {
    if (fixedPitchOnly && (font.elfLogFont.lfPitchAndFamily & 0x03) != FIXED_PITCH) return false;
    return font.elfFullName[0] != L'@';
}

// The platform may fill the name field to its end without a terminator.
std::wstring FullName(const ENUMLOGFONTW& font) {
    return std::wstring(font.elfFullName, wcsnlen(font.elfFullName, LF_FULLFACESIZE));
}

}  // namespace

bool EnumerateFonts(BYTE charset, bool fixedPitchOnly, std::vector<std::wstring>& names) {
    names.clear();
    InstalledFontList.clear();

    LOGFONTW pattern = {};
    pattern.lfCharSet = charset;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &pattern, EnumerateFontsProc, 0, 0);
    ReleaseDC(nullptr, screen);

    for (const ENUMLOGFONTW& font : InstalledFontList) {
        if (IsWanted(font, fixedPitchOnly)) names.push_back(FullName(font));
    }
    return true;
}

int CALLBACK EnumerateFontsProc(const LOGFONTW* font, const TEXTMETRICW*, DWORD fontType, LPARAM) {
    // For a TrueType font the record is the longer ENUMLOGFONTEXW, which
    // begins with an ENUMLOGFONTW.
    if (fontType == TRUETYPE_FONTTYPE) {
        InstalledFontList.push_back(*reinterpret_cast<const ENUMLOGFONTW*>(font));
    }
    return 1;
}
