#pragma once
// Reads the keyframes of an X file's AnimationSet objects with the platform's
// X-file reader, for platforms whose mesh loader returns no animation
// controller. Matrix keys are split into scale, rotation and translation keys
// at their times, which is how keyframed animation sets hold them.
#include <windows.h>
#include <d3dx9.h>
#include <string>
#include <vector>

struct XAnimation {
    std::string FrameName;
    std::vector<D3DXKEY_VECTOR3> ScaleKeys;
    std::vector<D3DXKEY_QUATERNION> RotationKeys;
    std::vector<D3DXKEY_VECTOR3> TranslationKeys;
};

struct XAnimationSet {
    std::string Name;
    std::vector<XAnimation> Animations;
};

struct XAnimationData {
    // The X format's default when a file gives no AnimTicksPerSecond.
    double TicksPerSecond = 4800.0;
    std::vector<XAnimationSet> Sets;  // in file order
};

class XAnimationReader {
public:
    // The animation of a file on disk; S_OK with no sets when it has none.
    // A text file that cannot be read to its end fails, even where the
    // objects before the damage could be read.
    static HRESULT ReadFile(const wchar_t* path, XAnimationData* data);
    static HRESULT ReadMemory(const void* bytes, SIZE_T size, XAnimationData* data);

    // One AnimationKey's locked data: key type, key count, then per key its
    // time, its value count and the values. False when the block is short
    // or the key type is unknown.
    static bool ParseKeys(const void* bytes, SIZE_T size, XAnimation* animation);
};
