/*
 * Builds an integer PCM format and derives its sizes: 2 channels of 16 bits at 44100 Hz give 4
 * bytes per frame and 176400 per second.
 */
#include "PcmWaveFormat.h"

WAVEFORMATEX MakePcmWaveFormat(WORD channels, DWORD sampleRate, WORD bitsPerSample) {
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = channels;
    format.nSamplesPerSec = sampleRate;
    format.wBitsPerSample = bitsPerSample;
    format.nBlockAlign = static_cast<WORD>(channels * bitsPerSample / 8);
    format.nAvgBytesPerSec = format.nBlockAlign * sampleRate;
    format.cbSize = 0;
    return format;
}
