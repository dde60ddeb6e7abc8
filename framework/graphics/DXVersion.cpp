/*
 * Finds the installed DirectX release as a major number, a minor number and a letter. GetDXVersion
 * asks DxDiag and, if that fails, walks a table of system files whose versions imply a release.
 * File versions are packed into one 64-bit number, so that a plain comparison orders them.
 * ActivePlatform is the shared state: SetDXVersionPlatform swaps its functions, which redirects
 * GetDXVersion and the file probe, while direct calls to QueryDxDiagVersion and ReadFileVersion
 * still reach the system.
 */
#include "graphics/DXVersion.h"

#include <cwchar>
#include <cwctype>
#include <memory>
#include <new>

#include <initguid.h>  // the DxDiag GUIDs are defined here, in this one file
#include <dxdiag.h>
#include <oleauto.h>

namespace {

struct FileRow {
    const wchar_t* file;
    uint64_t threshold4;  // 0 = the file needs only a readable version
    uint64_t threshold5;  // 0 = one threshold for any version
    uint32_t major;
    uint32_t minor;
    wchar_t letter;
};

// The first part takes the top 16 bits, so earlier parts outweigh later ones: V(4, 9, 0, 134) is
// 0x0004000900000086. Each part is widened before its shift, as a shift by 48 would not fit an
// int.
constexpr uint64_t V(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    return (static_cast<uint64_t>(a) << 48) | (static_cast<uint64_t>(b) << 32) | (static_cast<uint64_t>(c) << 16) |
           static_cast<uint64_t>(d);
}

// Later rows override earlier ones; rows with two thresholds compare the
// 4.x one with a 4.x file and the 5.x one with a 5.x file.
constexpr FileRow kFileRows[] = {
    {L"ddraw.dll", V(4, 2, 0, 95), 0, 1, 0, L' '},
    {L"ddraw.dll", V(4, 3, 0, 1096), 0, 2, 0, L' '},
    {L"ddraw.dll", V(4, 4, 0, 68), 0, 3, 0, L' '},
    {L"d3drg8x.dll", V(4, 4, 0, 70), 0, 3, 0, L'a'},
    {L"ddraw.dll", V(4, 5, 0, 155), 0, 5, 0, L' '},
    {L"ddraw.dll", V(4, 6, 0, 318), 0, 6, 0, L' '},
    {L"ddraw.dll", V(4, 6, 0, 436), 0, 6, 1, L' '},
    {L"dplayx.dll", V(4, 6, 3, 518), 0, 6, 1, L'a'},
    {L"ddraw.dll", V(4, 7, 0, 700), 0, 7, 0, L' '},
    {L"dinput.dll", V(4, 7, 0, 716), 0, 7, 0, L'a'},
    {L"ddraw.dll", V(4, 8, 0, 400), V(5, 1, 2258, 400), 8, 0, L' '},
    {L"d3d8.dll", V(4, 8, 1, 881), V(5, 1, 2600, 881), 8, 1, L' '},
    {L"d3d8.dll", V(4, 8, 1, 901), V(5, 1, 2600, 901), 8, 1, L'a'},
    {L"mpg2splt.ax", V(6, 3, 1, 885), 0, 8, 1, L'b'},
    {L"dpnet.dll", V(4, 9, 0, 134), V(5, 2, 3677, 134), 8, 2, L' '},
    {L"d3d9.dll", 0, 0, 9, 0, L' '},
};

// A 5.x file is above any 4.x threshold, so a row with one threshold accepts it at once. Rows with
// two pick by the first version part: ddraw.dll 5.0.2195.1 fails the 8.0 row because it is below
// 5.1.2258.400. In such rows a first part other than 4 or 5 never matches.
bool RowMatches(const FileRow& row, uint64_t version) {
    if (row.threshold5 == 0) {
        return CompareVersion(version, row.threshold4) >= 0;
    }
    switch (version >> 48) {
    case 4:
        return CompareVersion(version, row.threshold4) >= 0;
    case 5:
        return CompareVersion(version, row.threshold5) >= 0;
    default:
        return false;
    }
}

void Store(uint32_t* major, uint32_t* minor, wchar_t* letter, uint32_t majorValue, uint32_t minorValue,
           wchar_t letterValue) {
    if (major != nullptr) *major = majorValue;
    if (minor != nullptr) *minor = minorValue;
    if (letter != nullptr) *letter = letterValue;
}

// GetSystemDirectoryW uses the Windows calling convention, which in a 32-bit build differs from
// that of the platform's function pointer; this wrapper bridges the two.
UINT SystemGetSystemDirectory(wchar_t* buffer, UINT size) {
    return GetSystemDirectoryW(buffer, size);
}

DXVersionPlatform ActivePlatform = {QueryDxDiagVersion, ReadFileVersion, SystemGetSystemDirectory};

template <typename T>
void ReleaseIf(T*& object) {
    if (object != nullptr) {
        object->Release();
        object = nullptr;
    }
}

// The three properties of the system-info container; each variant cleared.
bool ReadDxDiagProperties(IDxDiagContainer* info, uint32_t* major, uint32_t* minor, wchar_t* letter) {
    // A property counts only if it has the expected type, and the letter only if its string is not
    // empty. The outputs may be partly written when the result is false, so the caller passes
    // locals.
    bool found[3] = {false, false, false};
    VARIANT value;
    VariantInit(&value);
    if (SUCCEEDED(info->GetProp(L"dwDirectXVersionMajor", &value)) && value.vt == VT_UI4) {
        *major = value.ulVal;
        found[0] = true;
    }
    // Frees what the variant holds before the next GetProp reuses it; for the letter that is a
    // string.
    VariantClear(&value);
    if (SUCCEEDED(info->GetProp(L"dwDirectXVersionMinor", &value)) && value.vt == VT_UI4) {
        *minor = value.ulVal;
        found[1] = true;
    }
    VariantClear(&value);
    if (SUCCEEDED(info->GetProp(L"szDirectXVersionLetter", &value)) && value.vt == VT_BSTR &&
        value.bstrVal != nullptr && SysStringLen(value.bstrVal) > 0) {
        *letter = value.bstrVal[0];
        found[2] = true;
    }
    VariantClear(&value);
    return found[0] && found[1] && found[2];
}

}  // namespace

uint64_t PackVersion(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    return V(a, b, c, d);
}

// Compares instead of subtracting, since a 64-bit difference would not fit the int result.
int CompareVersion(uint64_t x, uint64_t y) {
    return x < y ? -1 : (x > y ? 1 : 0);
}

HRESULT ReadFileVersion(const wchar_t* path, uint64_t* version) {
    if (path == nullptr || version == nullptr) {
        return E_INVALIDARG;
    }
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &handle);
    if (size == 0) {
        return E_FAIL;
    }
    // The non-throwing new lets a failed allocation come back as an error code.
    std::unique_ptr<BYTE[]> data(new (std::nothrow) BYTE[size]);
    if (!data) {
        return E_OUTOFMEMORY;
    }
    if (!GetFileVersionInfoW(path, 0, size, data.get())) {
        return E_FAIL;
    }
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    // The root block pointer leads into data, so the version must be copied out before the buffer
    // goes. It has the same layout as V, which makes it comparable with the table's thresholds.
    if (!VerQueryValueW(data.get(), L"\\", reinterpret_cast<void**>(&info), &length) || info == nullptr ||
        length < sizeof(VS_FIXEDFILEINFO)) {
        return E_FAIL;
    }
    *version = (static_cast<uint64_t>(info->dwFileVersionMS) << 32) | info->dwFileVersionLS;
    return S_OK;
}

HRESULT QueryDxDiagVersion(uint32_t* major, uint32_t* minor, wchar_t* letter) {
    // CoInitialize also succeeds when COM is already running on this thread, and each success
    // needs its own CoUninitialize. If it fails because the thread uses another threading model,
    // the query still goes on but must not uninitialise.
    const bool comInitialised = SUCCEEDED(CoInitialize(nullptr));
    IDxDiagProvider* provider = nullptr;
    IDxDiagContainer* root = nullptr;
    IDxDiagContainer* info = nullptr;
    uint32_t foundMajor = 0, foundMinor = 0;
    wchar_t foundLetter = L' ';
    bool found = false;
    if (SUCCEEDED(CoCreateInstance(CLSID_DxDiagProvider, nullptr, CLSCTX_INPROC_SERVER, IID_IDxDiagProvider,
                                   reinterpret_cast<void**>(&provider)))) {
        DXDIAG_INIT_PARAMS parameters = {};
        // The record's own size on this architecture (16 in a 32-bit build).
        parameters.dwSize = sizeof(DXDIAG_INIT_PARAMS);
        parameters.dwDxDiagHeaderVersion = DXDIAG_DX9_SDK_VERSION;
        parameters.bAllowWHQLChecks = FALSE;
        parameters.pReserved = nullptr;
        if (SUCCEEDED(provider->Initialize(&parameters)) && SUCCEEDED(provider->GetRootContainer(&root)) &&
            SUCCEEDED(root->GetChildContainer(L"DxDiag_SystemInfo", &info))) {
            found = ReadDxDiagProperties(info, &foundMajor, &foundMinor, &foundLetter);
        }
    }
    // The interfaces have to be released before COM is shut down. Those never obtained are still
    // null and are skipped.
    ReleaseIf(info);
    ReleaseIf(root);
    ReleaseIf(provider);
    if (comInitialised) {
        CoUninitialize();
    }
    if (!found) {
        return E_FAIL;
    }
    Store(major, minor, letter, foundMajor, foundMinor, foundLetter);
    return S_OK;
}

HRESULT ProbeDirectXFileVersions(uint32_t* major, uint32_t* minor, wchar_t* letter) {
    Store(major, minor, letter, 0, 0, L' ');
    wchar_t directory[261] = {};
    const UINT length = ActivePlatform.getSystemDirectory(directory, 260);
    // Zero means the call failed; 260 or more means the path did not fit and the buffer holds no
    // usable directory.
    if (length == 0 || length >= 260) {
        return S_OK;
    }
    for (const FileRow& row : kFileRows) {
        wchar_t path[513];
        std::swprintf(path, 513, L"%ls\\%ls", directory, row.file);
        uint64_t version = 0;
        if (SUCCEEDED(ActivePlatform.readFileVersion(path, &version)) && RowMatches(row, version)) {
            Store(major, minor, letter, row.major, row.minor, row.letter);
        }
    }
    return S_OK;
}

HRESULT GetDXVersion(uint32_t* major, uint32_t* minor, wchar_t* letter) {
    Store(major, minor, letter, 0, 0, L' ');
    uint32_t foundMajor = 0, foundMinor = 0;
    wchar_t foundLetter = L' ';
    if (FAILED(ActivePlatform.queryDxDiag(&foundMajor, &foundMinor, &foundLetter))) {
        ProbeDirectXFileVersions(&foundMajor, &foundMinor, &foundLetter);
        // The probe reports success even when no row matched, so its untouched starting values are
        // the sign of failure. The caller's outputs then stay at 0, 0 and a space.
        if (foundMajor == 0 && foundMinor == 0 && foundLetter == L' ') {
            return E_FAIL;
        }
    }
    Store(major, minor, letter, foundMajor, foundMinor, static_cast<wchar_t>(std::towlower(foundLetter)));
    return S_OK;
}

DXVersionPlatform SystemDXVersionPlatform() {
    return {QueryDxDiagVersion, ReadFileVersion, SystemGetSystemDirectory};
}

// Returns the replaced set, so that a caller can put it back afterwards.
DXVersionPlatform SetDXVersionPlatform(const DXVersionPlatform& platform) {
    const DXVersionPlatform previous = ActivePlatform;
    ActivePlatform = platform;
    return previous;
}
