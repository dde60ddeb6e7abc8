#pragma once
// The XAudio2 interfaces of the June 2008 runtime (engine version 2.1).
//
// mingw-w64's xaudio2.h declares the latest interfaces under the plain names
// and keeps the older shapes next to them under version-suffixed names. The
// 2.1 engine hands out voices whose tables lack the output-filter slots that
// later versions added, so calling through the plain IXAudio2Voice types
// would land in the wrong slots. Everything in this folder goes through the
// aliases below; the voice callback has kept its shape since 2.1 and is used
// under its plain name.
#include <windows.h>
#include <objbase.h>
#include <xaudio2.h>

using XAudio2Engine = IXAudio22;                     // engines 2.1 and 2.2
using XAudio2SourceVoice = IXAudio23SourceVoice;     // voices 2.1 to 2.3
using XAudio2MasteringVoice = IXAudio23MasteringVoice;

// The engine class of the June 2008 runtime and its engine interface.
extern const CLSID kClsidXAudio21;
extern const IID kIidXAudio21;
