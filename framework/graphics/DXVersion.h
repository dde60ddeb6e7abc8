#pragma once
// The installed DirectX release: the DxDiag provider first, else the file
// versions of DirectX system files.
#include <cstdint>
#include <windows.h>

// S_OK with major, minor and a lower-case letter (' ' = none), or E_FAIL when
// neither method knows. Outputs are written only through non-null pointers.
HRESULT GetDXVersion(uint32_t* major, uint32_t* minor, wchar_t* letter);
// S_OK only when all three properties were read.
HRESULT QueryDxDiagVersion(uint32_t* major, uint32_t* minor, wchar_t* letter);
// Always S_OK; 0, 0, ' ' when no file told anything.
HRESULT ProbeDirectXFileVersions(uint32_t* major, uint32_t* minor, wchar_t* letter);
// The fixed file version of the root block; E_INVALIDARG, E_FAIL or
// E_OUTOFMEMORY on failure.
HRESULT ReadFileVersion(const wchar_t* path, uint64_t* version);
uint64_t PackVersion(uint16_t a, uint16_t b, uint16_t c, uint16_t d);
// -1, 0 or 1.
int CompareVersion(uint64_t x, uint64_t y);

// The services behind the check; tests answer with fake versions.
struct DXVersionPlatform {
    HRESULT (*queryDxDiag)(uint32_t* major, uint32_t* minor, wchar_t* letter);
    HRESULT (*readFileVersion)(const wchar_t* path, uint64_t* version);
    UINT (*getSystemDirectory)(wchar_t* buffer, UINT size);
};
DXVersionPlatform SystemDXVersionPlatform();
DXVersionPlatform SetDXVersionPlatform(const DXVersionPlatform& platform);
