#pragma once
// The game's sound: fire-and-forget effects over 20 WaveSound slots and music
// over 2 VorbisSound slots addressed by the slot number the load returns.
// Paths are 8-bit text in the ANSI code page. A loop count n >= 0 plays a
// sound n + 1 times, a negative count loops without end. A volume is
// XAudio2's amplitude factor (1.0 unchanged, 0.0 silent). Everything runs on
// the game thread.
#include <windows.h>

const int kSoundEffectSlots = 20;
const int kMusicSlots = 2;

// Makes the slots; the XAudio2 engine follows on the first load. Boxes of
// these functions are owned by the given window.
void InitSound(HWND owner);
// Stops and deletes every slot, then releases the engine.
bool ShutdownSound();

// The lowest free effect slot, released for reuse, or -1.
int FindFreeSe();
// Plays a WAV file on a free effect slot; -1 when none is free.
int PlaySe(const char* path, int loops, float volume);

// Opens a track on a music slot that is not busy; -1 when both are.
int LoadMusic(const char* path);
void StartMusic(int slot, int loops, float volume);
int PlayMusic(const char* path, int loops, float volume);
// Stops and closes a track, freeing its slot.
bool StopMusic(int slot);
bool FadeMusic(int slot, unsigned int durationMs, float from, float to);
