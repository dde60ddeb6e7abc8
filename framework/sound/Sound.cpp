/*
 * Runs the game's sounds over two fixed slot tables. InitSound must come first: until then the
 * slots are null and the search functions find nothing. An effect takes the first slot whose state
 * is free, while a music track is loaded into a slot and then started, stopped or faded by its
 * number. Errors thrown as wide strings are shown in a message box by the start, shutdown and
 * effect functions, and a failed start turns the later calls into refusals.
 */
#include "Sound.h"

#include "SoundMessageBox.h"
#include "VorbisSound.h"
#include "WaveSound.h"
#include "XAudio.h"

namespace {

bool soundAvailable = true;
WaveSound* effectSlots[kSoundEffectSlots] = {};
VorbisSound* musicSlots[kMusicSlots] = {};
HWND messageOwner = nullptr;

void ShowError(const wchar_t* message) { SoundMessageBox::ShowWide(messageOwner, message, L"Error", MB_OK); }

bool IsMusicSlot(int slot) { return slot >= 0 && slot < kMusicSlots; }

// Each pointer is cleared after its delete, so a repeated call finds nothing left to do.
void DeleteSlots() {
    for (VorbisSound*& music : musicSlots) {
        if (music == nullptr) continue;
        music->Stop();
        music->Close();
        delete music;
        music = nullptr;
    }
    for (WaveSound*& effect : effectSlots) {
        if (effect == nullptr) continue;
        effect->Stop();
        effect->Release();
        delete effect;
        effect = nullptr;
    }
}

}  // namespace

void InitSound(HWND owner) {
    messageOwner = owner;
    try {
        // A second start (the game retrying its set-up) must not leave the
        // first set of slots and their voices behind.
        DeleteSlots();
        for (WaveSound*& effect : effectSlots) effect = new WaveSound();
        for (VorbisSound*& music : musicSlots) music = new VorbisSound();
    } catch (const wchar_t* message) {
        ShowError(message);
        soundAvailable = false;
    }
}

bool ShutdownSound() {
    try {
        DeleteSlots();
        // The slots go first, because their voices belong to the engine and must not outlive it.
        XAudio::Release();
    } catch (const wchar_t* message) {
        ShowError(message);
    }
    return true;
}

// The slot is not reserved: until a sound is started on it, another call can return the same
// number.
int FindFreeSe() {
    if (!soundAvailable) return -1;
    for (int slot = 0; slot < kSoundEffectSlots; ++slot) {
        WaveSound* effect = effectSlots[slot];
        if (effect == nullptr || effect->GetState() != SoundStateFree) continue;
        effect->Release();
        return slot;
    }
    return -1;
}

// Returns -1 when no slot is free or an error was thrown. A file that fails to load still yields
// the slot number, so the result does not prove that anything is playing.
int PlaySe(const char* path, int loops, float volume) {
    try {
        int slot = FindFreeSe();
        if (slot < 0) return -1;
        WaveSound* effect = effectSlots[slot];
        // A sound that did not load is not played, so its slot stays free.
        if (effect->Load(path)) {
            effect->SetVolume(volume);
            effect->Play(loops);
        } else {
            effect->Release();
        }
        return slot;
    } catch (const wchar_t* message) {
        ShowError(message);
        return -1;
    }
}

int LoadMusic(const char* path) {
    if (!soundAvailable) return -1;
    for (int slot = 0; slot < kMusicSlots; ++slot) {
        VorbisSound* music = musicSlots[slot];
        if (music == nullptr || music->IsBusy()) continue;
        music->Open(path);
        return slot;
    }
    return -1;
}

void StartMusic(int slot, int loops, float volume) {
    if (!soundAvailable || !IsMusicSlot(slot) || musicSlots[slot] == nullptr) return;
    // The volume goes first: set after the start, the first moments would
    // play at full level.
    musicSlots[slot]->SetVolume(volume);
    musicSlots[slot]->Play(loops);
}

int PlayMusic(const char* path, int loops, float volume) {
    int slot = LoadMusic(path);
    // A failed load passes -1 on, which StartMusic turns away through IsMusicSlot, so no check is
    // needed here.
    StartMusic(slot, loops, volume);
    return slot;
}

bool StopMusic(int slot) {
    if (!soundAvailable || !IsMusicSlot(slot) || musicSlots[slot] == nullptr) return false;
    // The track is closed only after a successful stop; otherwise it stays open and the caller
    // gets false.
    if (!musicSlots[slot]->Stop()) return false;
    return musicSlots[slot]->Close();
}

bool FadeMusic(int slot, unsigned int durationMs, float from, float to) {
    if (!soundAvailable || !IsMusicSlot(slot) || musicSlots[slot] == nullptr) return false;
    return musicSlots[slot]->SetFade(static_cast<int>(durationMs), from, to);
}
