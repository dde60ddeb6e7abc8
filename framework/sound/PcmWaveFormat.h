#pragma once
#include <windows.h>
#include <mmreg.h>

// The voice format of a PCM source: integer samples, no extra bytes.
WAVEFORMATEX MakePcmWaveFormat(WORD channels, DWORD sampleRate, WORD bitsPerSample);
