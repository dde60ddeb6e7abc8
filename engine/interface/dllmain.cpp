// Entry point of the engine's shared library. The library keeps no per-
// process or per-thread state of its own (the Zobrist keys are filled by
// static initialisation), so there is nothing to do on any notification.
#ifdef _WIN32
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
    return TRUE;
}
#endif
