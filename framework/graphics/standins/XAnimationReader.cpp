/*
 * Turns an X file's animation objects into plain key arrays. ReadFile loads the file and hands it
 * to ReadMemory, which registers the templates, lets the D3DX reader enumerate the top-level
 * objects and passes each animation set down through ReadSet and ReadAnimation to ParseKeys.
 * Errors travel back up as an HRESULT and stop the enumeration at the first one, so sets read
 * before it may already be in the result when a call fails.
 */
#include "graphics/standins/XAnimationReader.h"

#include "graphics/standins/XFileTemplates.h"

#include <cstring>
#include <memory>

namespace {

enum KeyType : DWORD { RotationKey = 0, ScaleKey = 1, TranslationKey = 2, MatrixKey = 4 };

struct ComRelease {
    void operator()(IUnknown* p) const { p->Release(); }
};
template <class T>
using ComPtr = std::unique_ptr<T, ComRelease>;

// Asks for the length first, then for the text. The result is cut at its first zero character so
// that it compares equal to a plain literal; a failure reads like an unnamed object.
std::string DataName(ID3DXFileData* data) {
    SIZE_T size = 0;
    if (FAILED(data->GetName(nullptr, &size)) || size == 0) return std::string();
    std::string name(size, '\0');
    if (FAILED(data->GetName(&name[0], &size))) return std::string();
    name.resize(std::strlen(name.c_str()));
    return name;
}

// A failed query leaves GUID_NULL, which matches none of the templates compared here, so the
// object is passed over.
GUID DataType(ID3DXFileData* data) {
    GUID type = GUID_NULL;
    data->GetType(&type);
    return type;
}

// Calls f(child) for every child object of an enumeration or a data object.
template <class Parent, class F>
HRESULT ForEachChild(Parent* parent, F f) {
    SIZE_T count = 0;
    HRESULT hr = parent->GetChildren(&count);
    if (FAILED(hr)) return hr;
    for (SIZE_T i = 0; i < count; ++i) {
        ID3DXFileData* raw = nullptr;
        hr = parent->GetChild(i, &raw);
        if (FAILED(hr)) return hr;
        // The child is released at the end of each round, so f must copy what it needs and not
        // keep the pointer.
        ComPtr<ID3DXFileData> child(raw);
        hr = f(child.get());
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

// The bytes may be used only inside f, since the lock ends before this returns, whether f
// succeeded or not.
template <class F>
HRESULT WithLocked(ID3DXFileData* data, F f) {
    SIZE_T size = 0;
    const void* bytes = nullptr;
    HRESULT hr = data->Lock(&size, &bytes);
    if (FAILED(hr)) return hr;
    hr = f(bytes, size);
    data->Unlock();
    return hr;
}

// A reference to a frame names the animation's target, while key objects held directly append to
// the same animation. One animation may therefore collect rotation, scale and translation keys
// from separate blocks.
HRESULT ReadAnimation(ID3DXFileData* object, XAnimation* animation) {
    return ForEachChild(object, [&](ID3DXFileData* child) -> HRESULT {
        if (child->IsReference()) {
            if (DataType(child) == XFileTemplates::Frame) animation->FrameName = DataName(child);
            return S_OK;
        }
        if (DataType(child) != XFileTemplates::AnimationKey) return S_OK;
        return WithLocked(child, [&](const void* bytes, SIZE_T size) {
            return XAnimationReader::ParseKeys(bytes, size, animation) ? S_OK : E_FAIL;
        });
    });
}

HRESULT ReadSet(ID3DXFileData* object, XAnimationSet* set) {
    set->Name = DataName(object);
    return ForEachChild(object, [&](ID3DXFileData* child) -> HRESULT {
        if (child->IsReference() || DataType(child) != XFileTemplates::Animation) return S_OK;
        XAnimation animation;
        HRESULT hr = ReadAnimation(child, &animation);
        if (FAILED(hr)) return hr;
        // An animation without a frame name has no target to move and is left out without an
        // error.
        if (!animation.FrameName.empty()) set->Animations.push_back(std::move(animation));
        return S_OK;
    });
}

void AddMatrixKey(float time, const D3DXMATRIX& matrix, XAnimation* animation) {
    D3DXVECTOR3 scale, translation;
    D3DXQUATERNION rotation;
    // A matrix that cannot be decomposed still gives a key: no scaling, no rotation and the
    // matrix's own translation row. This keeps one entry per time in all three arrays.
    if (FAILED(D3DXMatrixDecompose(&scale, &rotation, &translation, &matrix))) {
        scale = D3DXVECTOR3(1.0f, 1.0f, 1.0f);
        D3DXQuaternionIdentity(&rotation);
        translation = D3DXVECTOR3(matrix._41, matrix._42, matrix._43);
    }
    animation->ScaleKeys.push_back({time, scale});
    animation->RotationKeys.push_back({time, rotation});
    animation->TranslationKeys.push_back({time, translation});
}

// The platform's reader stops without a word at the first object it cannot
// parse and hands out only those before it, so a file cut or damaged inside
// its animation would read as one without. A marker object after the file's
// own text comes back last only when the reader got through to the end.
// Binary and compressed files cannot take a marker and are read as they are.
constexpr char kEndMarkerName[] = "KalvendoEndOfFile";
// The leading newline keeps the marker off the file's last line, which may lack a line end or be a
// comment.
constexpr char kEndMarker[] = "\nAnimTicksPerSecond KalvendoEndOfFile { 0; }\n";

// The header is 16 bytes with the format at offset 8, as in "xof 0303txt 0032".
bool IsTextFormat(const void* bytes, SIZE_T size) {
    const char* header = static_cast<const char*>(bytes);
    return size >= 16 && std::memcmp(header, "xof ", 4) == 0 && std::memcmp(header + 8, "txt ", 4) == 0;
}

bool IsEndMarker(ID3DXFileData* data) {
    return DataType(data) == XFileTemplates::AnimTicksPerSecond && DataName(data) == kEndMarkerName;
}

}  // namespace

// The block is read as DWORDs. One rotation key takes 2 for the header, 2 for time and value count
// and 4 values: 8 DWORDs or 32 bytes. Keys appended before a false return stay in the animation,
// so the caller has to discard it.
bool XAnimationReader::ParseKeys(const void* bytes, SIZE_T size, XAnimation* animation) {
    const DWORD* p = static_cast<const DWORD*>(bytes);
    const DWORD* end = p + size / sizeof(DWORD);
    if (end - p < 2) return false;
    const DWORD type = p[0];
    const DWORD count = p[1];
    p += 2;
    // Indexed by key type; the 0 marks type 3, which is refused.
    static constexpr DWORD ValueCounts[] = {4, 3, 3, 0, 16};
    if (type > MatrixKey || ValueCounts[type] == 0) return false;
    for (DWORD k = 0; k < count; ++k) {
        if (end - p < 2) return false;
        const float time = static_cast<float>(p[0]);
        const DWORD values = p[1];
        p += 2;
        // Checked before the copy: it keeps the read inside the block and, as no count exceeds 16,
        // the write inside v.
        if (values != ValueCounts[type] || static_cast<DWORD>(end - p) < values) return false;
        float v[16];
        std::memcpy(v, p, values * sizeof(float));
        p += values;
        switch (type) {
        case RotationKey:
            // The file stores w, x, y, z; the loader's quaternion is the
            // conjugate of the one written (the file's convention turns the
            // other way round from the row-vector matrices).
            animation->RotationKeys.push_back({time, D3DXQUATERNION(-v[1], -v[2], -v[3], v[0])});
            break;
        case ScaleKey:
            animation->ScaleKeys.push_back({time, D3DXVECTOR3(v[0], v[1], v[2])});
            break;
        case TranslationKey:
            animation->TranslationKeys.push_back({time, D3DXVECTOR3(v[0], v[1], v[2])});
            break;
        default:
            AddMatrixKey(time, D3DXMATRIX(v), animation);
            break;
        }
    }
    return true;
}

HRESULT XAnimationReader::ReadMemory(const void* bytes, SIZE_T size, XAnimationData* data) {
    *data = XAnimationData();
    ID3DXFile* rawFile = nullptr;
    HRESULT hr = D3DXFileCreate(&rawFile);
    if (FAILED(hr)) return hr;
    ComPtr<ID3DXFile> file(rawFile);
    // Must come before the enumeration, which needs the templates to understand the objects.
    hr = file->RegisterTemplates(XFileTemplates::Text, XFileTemplates::TextSize);
    if (FAILED(hr)) return hr;
    const bool marked = IsTextFormat(bytes, size);
    std::vector<char> text;
    if (marked) {
        const char* begin = static_cast<const char*>(bytes);
        text.assign(begin, begin + size);
        // The minus one leaves out the literal's terminating zero, which is not part of the file
        // text.
        text.insert(text.end(), kEndMarker, kEndMarker + sizeof kEndMarker - 1);
        bytes = text.data();
        size = text.size();
    }
    // The enumeration reads from this memory. The text buffer is declared before the enumerator
    // and so is destroyed after it.
    D3DXF_FILELOADMEMORY memory = {bytes, size};
    ID3DXFileEnumObject* rawEnum = nullptr;
    hr = file->CreateEnumObject(&memory, D3DXF_FILELOAD_FROMMEMORY, &rawEnum);
    if (FAILED(hr)) return hr;
    ComPtr<ID3DXFileEnumObject> objects(rawEnum);
    bool reachedEnd = false;
    hr = ForEachChild(objects.get(), [&](ID3DXFileData* child) -> HRESULT {
        if (IsEndMarker(child)) {
            reachedEnd = true;
            return S_OK;
        }
        // Any other object after a marker clears the flag, so only a marker in last place counts.
        reachedEnd = false;
        const GUID type = DataType(child);
        if (type == XFileTemplates::AnimTicksPerSecond) {
            return WithLocked(child, [&](const void* p, SIZE_T n) {
                DWORD ticks = 0;
                if (n >= sizeof ticks) std::memcpy(&ticks, p, sizeof ticks);
                // A zero or missing value leaves the default rate in place.
                if (ticks > 0) data->TicksPerSecond = ticks;
                return S_OK;
            });
        }
        if (type != XFileTemplates::AnimationSet) return S_OK;
        XAnimationSet set;
        HRESULT setResult = ReadSet(child, &set);
        if (SUCCEEDED(setResult)) data->Sets.push_back(std::move(set));
        return setResult;
    });
    if (SUCCEEDED(hr) && marked && !reachedEnd) return D3DXFERR_PARSEERROR;
    return hr;
}

HRESULT XAnimationReader::ReadFile(const wchar_t* path, XAnimationData* data) {
    HANDLE handle = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return HRESULT_FROM_WIN32(GetLastError());
    LARGE_INTEGER size;
    std::vector<char> bytes;
    // The limit of 1 GiB also keeps the size within the DWORD that the read call takes.
    bool ok = GetFileSizeEx(handle, &size) && size.QuadPart < (1LL << 30);
    if (ok) {
        bytes.resize(static_cast<std::size_t>(size.QuadPart));
        DWORD read = 0;
        // The leading :: reaches the Windows function, which this method's own name would
        // otherwise hide. A short read counts as a failure.
        ok = bytes.empty() || (::ReadFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
                               read == bytes.size());
    }
    CloseHandle(handle);
    if (!ok) return E_FAIL;
    return ReadMemory(bytes.data(), bytes.size(), data);
}
