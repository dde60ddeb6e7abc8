#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Fills names with the full names of the installed TrueType fonts of a
// character set, in the system's enumeration order, leaving out the
// vertical-writing variants (names beginning with '@'). With fixedPitchOnly
// proportional fonts are left out too. Always true.
bool EnumerateFonts(BYTE charset, bool fixedPitchOnly, std::vector<std::wstring>& names);

// EnumFontFamiliesExW callback collecting the TrueType fonts.
int CALLBACK EnumerateFontsProc(const LOGFONTW* font, const TEXTMETRICW* metrics,
                                DWORD fontType, LPARAM unused);
