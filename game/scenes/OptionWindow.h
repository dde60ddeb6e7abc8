#pragma once
// The options dialog over the title screen: one dialog frame with a row of
// arrows per game setting (level, handicap, think time, who moves first,
// balloon font, hint mode), OK and cancel. It edits working copies of the
// settings; OK puts them into GlobalParameter and "Shogi Setting" of
// config.txt, and tells the player when the file cannot be written (the
// rows' ranges are SettingsFile's). Both buttons only raise a close request,
// which the dialog reports with Notify(0) in its next update; its opener
// kills it.
#include <cstdint>
#include <string>
#include <vector>

#include "actors/CharacterSystem.h"
#include "graphics/D3DSafeTexture.h"

class D3DFont;
class GUI_Button;
class GUI_Static;
class GUI_Window;

// The working values, shared with the listeners (one dialog at a time).
extern int32_t OptionLevel;
extern int32_t OptionThinkTime;
extern int32_t OptionHandicap;
extern int32_t OptionPlayerTern;
extern int32_t OptionFontIndex;
extern int32_t OptionFormula;
extern uint8_t OptionCloseRequested;
extern D3DFont* PreviewNameFont;
extern D3DFont* PreviewSampleFont;
// The faces the font row offers: Shift-JIS, fixed pitch; refilled by every
// dialog. It may be empty on a system without such a face.
extern std::vector<std::wstring> FontFaceList;

class OptionWindow : public Character {
public:
    OptionWindow();
    ~OptionWindow() override;
    int Update() override;
    int Draw() override;

    // Listeners of the dialog's buttons; the argument is the button's id,
    // which names the dialog (see Id).
    static bool OnLevelUp(int id);
    static bool OnLevelDown(int id);
    static bool OnThinkTimeUp(int id);
    static bool OnThinkTimeDown(int id);
    static bool OnHandicapUp(int id);
    static bool OnHandicapDown(int id);
    static bool OnPlayerTernUp(int id);
    static bool OnPlayerTernDown(int id);
    static bool OnFontNext(int id);
    static bool OnFontPrev(int id);
    static bool OnFormulaUp(int id);
    static bool OnFormulaDown(int id);
    static bool OnOK(int id);
    static bool OnCancel(int id);

    // Makes both preview fonts in the face, sized for the back buffer.
    static void SetPreviewFont(const wchar_t* face);

    // The face the font row shows and OK saves: the chosen entry of the list,
    // or the configured face when the list is empty.
    static std::wstring ChosenFace();

    // The font list is asked for through this function (EnumerateFonts by
    // default). Returns the previous one; null restores the default.
    typedef bool (*FontEnumerator)(unsigned char charset, bool fixedPitchOnly,
                                   std::vector<std::wstring>& names);
    static FontEnumerator SetFontEnumerator(FontEnumerator enumerator);

    // The id the dialog's buttons carry, and the live dialog it names (null
    // for any other value): the dialog's own number (DialogIds).
    int32_t Id() const;
    static OptionWindow* FromId(int id);

    D3DSafeTexture Texture;
    GUI_Window* Window;
    GUI_Button* OKButton;
    GUI_Button* CancelButton;
    GUI_Button* LevelDownButton;
    GUI_Button* LevelUpButton;
    GUI_Button* ThinkTimeDownButton;
    GUI_Button* ThinkTimeUpButton;
    GUI_Button* HandicapDownButton;
    GUI_Button* HandicapUpButton;
    GUI_Button* PlayerTernDownButton;
    GUI_Button* PlayerTernUpButton;
    GUI_Button* FontPrevButton;
    GUI_Button* FontNextButton;
    GUI_Button* FormulaDownButton;
    GUI_Button* FormulaUpButton;
    GUI_Static* LevelLabel;
    GUI_Static* HandicapLabel;
    GUI_Static* ThinkTimeLabel;
    GUI_Static* ThinkTimeUnitLabel;
    GUI_Static* PlayerTernLabel;
    GUI_Static* FontLabel;
    GUI_Static* FormulaLabel;
    GUI_Static* LevelValue;
    GUI_Static* HandicapValue;
    GUI_Static* ThinkTimeOnes;
    GUI_Static* ThinkTimeTens;
    GUI_Static* PlayerTernValue;
    GUI_Static* FormulaValue;

private:
    void BuildStatics();
    void BuildButtons();
    void SetPlayerTernArrows(bool enabled);
    // Ends every widget and font made so far; the destructor's work, also
    // used when the construction fails halfway.
    void ReleaseDialog();

    const int32_t DialogId;
};

// Writes the working values to the section "Shogi Setting" of the file at
// path, keeping every other section and key; the face as 8-bit text in the
// ANSI code page. A file that exists but cannot be read, or is read-only, is
// left alone. True when the file was written.
bool SaveShogiSetting(const std::string& path, const std::string& face);
