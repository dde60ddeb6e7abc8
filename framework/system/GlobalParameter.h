#pragma once
// The settings singleton: the values kept in config.txt together with the
// window state that the whole program shares. Every part reads and writes the
// fields directly.
#include <string>
#include <windows.h>

class ConfigFile;

class GlobalParameter {
public:
    // The one instance, made on first use from config.txt in the working
    // directory.
    static GlobalParameter* GetInstance();

    // Starts from the defaults and reads "Shogi Setting" of the given file;
    // a missing file or key leaves the default.
    explicit GlobalParameter(const std::string& configPath);
    virtual ~GlobalParameter();

    void LoadShogiSetting(const ConfigFile& config);
    void LoadGraphicsSetting(const ConfigFile& config);
    void StoreGraphicsSetting(ConfigFile& config) const;

    HWND hWnd;
    int ScreenWidth;
    int ScreenHeight;
    unsigned char IsWindowed;
    unsigned char IsPause;
    unsigned char IsUseSound;
    int FPS;
    unsigned char IsWaitVSYNC;
    HCURSOR Cursor;
    HCURSOR PressedCursor;
    int Level;
    int ThinkTime;
    int Handicap;
    int PlayerTern;
    std::string Font;  // ANSI code page
    int Formula;

private:
    GlobalParameter(const GlobalParameter&) = delete;
    GlobalParameter& operator=(const GlobalParameter&) = delete;
};
