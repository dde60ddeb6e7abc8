#pragma once
// The standard X-file templates as text, with their identifiers. The text is
// registered with the file reader before a model's animation is read, since
// the reader knows no templates of its own.
#include <windows.h>
#include <cstddef>

namespace XFileTemplates {

extern const char Text[];
extern const std::size_t TextSize;

extern const GUID Frame;
extern const GUID AnimTicksPerSecond;
extern const GUID AnimationSet;
extern const GUID Animation;
extern const GUID AnimationKey;
extern const GUID AnimationOptions;

}  // namespace XFileTemplates
