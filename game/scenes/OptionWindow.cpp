/*
 * Shows the settings dialog, in which arrow buttons change working copies of the settings that
 * reach GlobalParameter and the settings file only on OK. The constructor fills the Option globals
 * from GlobalParameter, lists the font faces and builds the pictures and buttons from two tables.
 * The static button handlers change those globals, and Draw turns them into texture rectangles and
 * two lines of font preview. OK and Cancel both raise OptionCloseRequested, which Update passes on
 * to the dialog's listeners. The globals are shared, so the code is laid out for one live dialog
 * at a time.
 */
#include "scenes/OptionWindow.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cwchar>

#include "AssetPaths.h"
#include "DialogIds.h"
#include "FailureGuard.h"
#include "actors/GUI_Button.h"
#include "actors/GUI_Static.h"
#include "actors/GUI_Window.h"
#include "graphics/D3DFont.h"
#include "graphics/DirectX9.h"
#include "system/ConfigFile.h"
#include "system/FontList.h"
#include "system/GlobalParameter.h"
#include "system/SettingsFile.h"
#include "system/TextConvert.h"

// Working copies of the settings. They keep their last values after the dialog has closed, until
// the next constructor loads them afresh.
int32_t OptionLevel = 0;
int32_t OptionThinkTime = 0;
int32_t OptionHandicap = 0;
int32_t OptionPlayerTern = 0;
int32_t OptionFontIndex = 0;
int32_t OptionFormula = 0;
// Raised by OnOK and OnCancel, lowered only by the constructor.
uint8_t OptionCloseRequested = 0;
// Both preview fonts are owned by the dialog although they are globals; ReleaseDialog deletes
// them.
D3DFont* PreviewNameFont = nullptr;
D3DFont* PreviewSampleFont = nullptr;
std::vector<std::wstring> FontFaceList;

namespace {

const char kWindowName[] = "GUIWindow_Option";
const wchar_t kFontTexturePath[] = L".\\data\\graphics\\font.tga";
const wchar_t kSampleText[] = L"あいうえお";
constexpr unsigned char kShiftJisCharset = 128;
constexpr float kStaticDepth = 0.25f;
constexpr float kButtonDepth = 0.15f;
constexpr float kWindowDepth = 0.35f;
constexpr float kWindowRect[4] = {64.0f, 0.0f, 576.0f, 480.0f};
// A COLORREF is laid out as 0x00BBGGRR, so this is red 143, green 139, blue 130.
constexpr COLORREF kPreviewColor = 0x00828B8F;
// Heights are in units of the 640-wide virtual screen. Negative values ask GDI for a character
// height instead of a cell height.
constexpr float kNameHeight = -16.0f;
constexpr float kSampleHeight = -32.0f;
// Preview positions count from the window's top left corner, also in virtual units.
constexpr float kSampleX = 192.0f, kSampleY = 288.0f;
constexpr float kNameX = 200.0f, kNameY = 324.0f;

// The one live dialog, so that a button's id can be checked before use.
OptionWindow* LiveDialog = nullptr;
// Read by the constructor alone, so an exchange through SetFontEnumerator affects only dialogs
// made afterwards.
OptionWindow::FontEnumerator Enumerate = EnumerateFonts;

// One picture of the dialog: the member that holds it, its place and its part of the font texture.
// Building and releasing both walk this table, so a new picture needs a member that starts as null
// and a row here.
struct StaticSpec {
    GUI_Static* OptionWindow::*field;
    float rect[4];
    float uv[4];
};

// Row headings, then the value pictures that Draw fills in.
constexpr StaticSpec kStatics[] = {
    {&OptionWindow::LevelLabel, {64, 64, 160, 96}, {0.0f, 0.09375f, 0.28125f, 0.1875f}},
    {&OptionWindow::HandicapLabel, {64, 120, 192, 152}, {0.28125f, 0.09375f, 0.65625f, 0.1875f}},
    {&OptionWindow::ThinkTimeLabel, {64, 176, 192, 208}, {0.375f, 0.46875f, 0.75f, 0.5625f}},
    {&OptionWindow::ThinkTimeUnitLabel, {320, 176, 352, 208}, {0.375f, 0.5625f, 0.46875f, 0.65625f}},
    {&OptionWindow::PlayerTernLabel, {64, 232, 224, 264}, {0.376953125f, 0.65625f, 0.845703125f, 0.75f}},
    {&OptionWindow::FontLabel, {64, 288, 160, 320}, {0.65625f, 0.09375f, 0.9375f, 0.1875f}},
    {&OptionWindow::FormulaLabel, {64, 344, 192, 376}, {0.625f, 0.5625f, 1.0f, 0.65625f}},
    {&OptionWindow::LevelValue, {320, 64, 352, 96}, {0, 0, 0, 0}},
    {&OptionWindow::HandicapValue, {224, 120, 352, 152}, {0, 0, 0, 0}},
    {&OptionWindow::ThinkTimeOnes, {288, 176, 320, 208}, {0, 0, 0, 0}},
    {&OptionWindow::ThinkTimeTens, {256, 176, 288, 208}, {0, 0, 0, 0}},
    {&OptionWindow::PlayerTernValue, {288, 232, 352, 264}, {0, 0, 0, 0}},
    {&OptionWindow::FormulaValue, {288, 344, 352, 376}, {0, 0, 0, 0}},
};

// Looks of a button: normal, hover, pressed.
struct Looks {
    // Each look is left, top, right, bottom. A left value greater than the right one mirrors the
    // picture.
    float uv[3][4];
};

constexpr Looks kCancelLooks = {{{0.375f, 0.625f, 0.75f, 0.75f},
                                 {0.375f, 0.75f, 0.75f, 0.875f},
                                 {0.375f, 0.875f, 0.75f, 1.0f}}};
constexpr Looks kOKLooks = {{{0.0f, 0.625f, 0.375f, 0.75f},
                             {0.0f, 0.75f, 0.375f, 0.875f},
                             {0.0f, 0.875f, 0.375f, 1.0f}}};
constexpr Looks kLeftArrow = {{{0.75f, 0.625f, 0.875f, 0.75f},
                               {0.75f, 0.75f, 0.875f, 0.875f},
                               {0.75f, 0.875f, 0.875f, 1.0f}}};
// The left arrow read mirrored.
constexpr Looks kRightArrow = {{{0.875f, 0.625f, 0.75f, 0.75f},
                                {0.875f, 0.75f, 0.75f, 0.875f},
                                {0.875f, 0.875f, 0.75f, 1.0f}}};

// One button of the dialog: its member, place, looks and click handler. As with the pictures, the
// table serves both building and releasing.
struct ButtonSpec {
    GUI_Button* OptionWindow::*field;
    float rect[4];
    const Looks* looks;
    CharacterListener listener;
};

const ButtonSpec kButtons[] = {
    {&OptionWindow::CancelButton, {248, 400, 344, 432}, &kCancelLooks, OptionWindow::OnCancel},
    {&OptionWindow::OKButton, {352, 400, 448, 432}, &kOKLooks, OptionWindow::OnOK},
    {&OptionWindow::LevelDownButton, {380, 64, 412, 96}, &kLeftArrow, OptionWindow::OnLevelDown},
    {&OptionWindow::LevelUpButton, {416, 64, 448, 96}, &kRightArrow, OptionWindow::OnLevelUp},
    {&OptionWindow::HandicapDownButton, {380, 120, 412, 152}, &kLeftArrow, OptionWindow::OnHandicapDown},
    {&OptionWindow::HandicapUpButton, {416, 120, 448, 152}, &kRightArrow, OptionWindow::OnHandicapUp},
    {&OptionWindow::ThinkTimeDownButton, {380, 176, 412, 208}, &kLeftArrow, OptionWindow::OnThinkTimeDown},
    {&OptionWindow::ThinkTimeUpButton, {416, 176, 448, 208}, &kRightArrow, OptionWindow::OnThinkTimeUp},
    {&OptionWindow::PlayerTernDownButton, {380, 232, 412, 264}, &kLeftArrow, OptionWindow::OnPlayerTernDown},
    {&OptionWindow::PlayerTernUpButton, {416, 232, 448, 264}, &kRightArrow, OptionWindow::OnPlayerTernUp},
    {&OptionWindow::FontPrevButton, {380, 288, 412, 320}, &kLeftArrow, OptionWindow::OnFontPrev},
    {&OptionWindow::FontNextButton, {416, 288, 448, 320}, &kRightArrow, OptionWindow::OnFontNext},
    {&OptionWindow::FormulaDownButton, {380, 344, 412, 376}, &kLeftArrow, OptionWindow::OnFormulaDown},
    {&OptionWindow::FormulaUpButton, {416, 344, 448, 376}, &kRightArrow, OptionWindow::OnFormulaUp},
};

// Pictures of the values in font.tga.
constexpr float kCell = 0.09375f;

// Digits lie side by side in the top row, one cell each: digit 7 gives u from 0.65625 to 0.75. The
// argument has to be a single digit from 0 to 9.
void DigitUV(int32_t digit, float* uv) {
    const float u = kCell * static_cast<float>(digit);
    const float picture[4] = {u, 0.0f, u + kCell, kCell};
    std::copy(picture, picture + 4, uv);
}

// Eight choices down the left column, the rest in the second one.
void HandicapUV(int32_t choice, float* uv) {
    // Choice 10 falls in column 1, row 2: u runs from 0.375 to 0.75 and v from 0.375 to 0.46875.
    const float u = 0.375f * static_cast<float>(choice / 8);
    const float v = 0.1875f + kCell * static_cast<float>(choice % 8);
    const float picture[4] = {u, v, u + 0.375f, v + kCell};
    std::copy(picture, picture + 4, uv);
}

// The pictures for 0 and 1 stand one above the other: 0 covers v from 0.75 to 0.84375, 1 the cell
// below it, down to 0.9375.
void PlayerTernUV(int32_t value, float* uv) {
    const float v = kCell * static_cast<float>(value);
    const float picture[4] = {0.375f, 0.75f + v, 0.5625f, 0.84375f + v};
    std::copy(picture, picture + 4, uv);
}

// Stacked the same way: 0 covers v from 0.375 to 0.46875, 1 continues from there to 0.5625.
void FormulaUV(int32_t value, float* uv) {
    const float v = kCell * static_cast<float>(value);
    const float picture[4] = {0.78125f, 0.375f + v, 1.0f, 0.46875f + v};
    std::copy(picture, picture + 4, uv);
}

// Picture is one of the UV functions above; it must fill all four floats, since the array starts
// uninitialised.
template <typename Picture>
void ShowValue(GUI_Static* value, Picture picture, int32_t number) {
    float uv[4];
    picture(number, uv);
    value->SetUVRect(uv);
}

// Each step stops at the bound of its own direction only, so a configured
// value outside the range comes back into it at the first step towards it.
int32_t StepUp(int32_t value, int32_t upper) { return value + 1 > upper ? upper : value + 1; }
// With a lower bound of 0, 3 becomes 2 and 0 stays 0. A value already below the bound lands on it,
// while one above the range's top just loses one per step.
int32_t StepDown(int32_t value, int32_t lower) { return value - 1 < lower ? lower : value - 1; }
// Any value other than 0 becomes 0, so an odd configured number is back to 0 or 1 after one click.
int32_t Toggle(int32_t value) { return value == 0 ? 1 : 0; }

// Back-buffer pixels per virtual unit, taken from the width alone: a width of 1280 gives 2.
float BackBufferScale() {
    return static_cast<float>(TheDirectX9.GetPresentParameters()->BackBufferWidth) / 640.0f;
}

void MakeFont(D3DFont* font, const wchar_t* face, float height) {
    D3DFontDesc desc;
    // At a width of 1280 the name's height of -16 becomes -32; the cast drops any fraction.
    desc.Height = static_cast<int>(BackBufferScale() * height);
    desc.Width = 0;
    desc.Color = kPreviewColor;
    std::wcsncpy(desc.FaceName, face, sizeof(desc.FaceName) / sizeof(desc.FaceName[0]) - 1);
    // wcsncpy writes no terminator when the face fills the space it is given, so the last element
    // is set by hand.
    desc.FaceName[sizeof(desc.FaceName) / sizeof(desc.FaceName[0]) - 1] = L'\0';
    font->CreateFont(desc);
}

// Takes back-buffer pixels, already scaled by the caller, and drops their fractions. The
// background mode is set anew for each line, between BeginFont and EndFont.
void WriteLine(D3DFont* font, float x, float y, const wchar_t* text) {
    font->BeginFont();
    font->SetBackMode(true);
    font->Draw(static_cast<int>(x), static_cast<int>(y), text);
    font->EndFont();
}

// The setting holds the face in 8-bit text, whereas the enumerated faces are wide; it has to be
// converted before the two can be compared.
std::wstring ConfiguredFace() {
    std::wstring face;
    ConvertToWideString(GlobalParameter::GetInstance()->Font, face);
    return face;
}

// After a construction that failed halfway, the members not yet reached are still null.
void KillIfAny(Character* actor) {
    if (actor != nullptr) actor->Kill();
}

// The GDI font goes with its holder: deleting the D3DFont alone would leave
// it behind at every close of the dialog.
// Also called from the destructor, where a throw would end the program: a
// font that cannot be deleted is reported and the dialog goes on ending.
void DeleteFontIfAny(D3DFont*& font) {
    if (font != nullptr) FailureGuard::RunAndDefer([font] { font->DeleteFont(); });
    delete font;
    // The parameter is a reference, so this clears the global itself and a second call finds
    // nothing to free.
    font = nullptr;
}

}  // namespace

OptionWindow::OptionWindow()
    : Window(nullptr),
      OKButton(nullptr),
      CancelButton(nullptr),
      LevelDownButton(nullptr),
      LevelUpButton(nullptr),
      ThinkTimeDownButton(nullptr),
      ThinkTimeUpButton(nullptr),
      HandicapDownButton(nullptr),
      HandicapUpButton(nullptr),
      PlayerTernDownButton(nullptr),
      PlayerTernUpButton(nullptr),
      FontPrevButton(nullptr),
      FontNextButton(nullptr),
      FormulaDownButton(nullptr),
      FormulaUpButton(nullptr),
      LevelLabel(nullptr),
      HandicapLabel(nullptr),
      ThinkTimeLabel(nullptr),
      ThinkTimeUnitLabel(nullptr),
      PlayerTernLabel(nullptr),
      FontLabel(nullptr),
      FormulaLabel(nullptr),
      LevelValue(nullptr),
      HandicapValue(nullptr),
      ThinkTimeOnes(nullptr),
      ThinkTimeTens(nullptr),
      PlayerTernValue(nullptr),
      FormulaValue(nullptr),
      DialogId(DialogIds::Next()) {
    Priority = 0.0f;
    IsOverlay = 1;
    const GlobalParameter& settings = *GlobalParameter::GetInstance();
    OptionLevel = settings.Level;
    OptionThinkTime = settings.ThinkTime;
    OptionHandicap = settings.Handicap;
    OptionPlayerTern = settings.PlayerTern;
    // Stands when the configured face is not in the list: the first face is then the chosen one.
    OptionFontIndex = 0;
    OptionFormula = settings.Formula;
    FontFaceList.clear();
    // Cleared before the try block, so that a failure before the fonts are made leaves
    // ReleaseDialog nothing to delete.
    PreviewNameFont = nullptr;
    PreviewSampleFont = nullptr;
    OptionCloseRequested = 0;
    LiveDialog = this;
    try {
        TheDirectX9.CreateTexture(kFontTexturePath, &Texture);
        Enumerate(kShiftJisCharset, true, FontFaceList);
        PreviewNameFont = new D3DFont;
        PreviewSampleFont = new D3DFont;
        const std::wstring configured = ConfiguredFace();
        for (size_t i = 0; i < FontFaceList.size(); ++i) {
            // Faces must match exactly, including case; the first match wins.
            if (FontFaceList[i] == configured) {
                OptionFontIndex = static_cast<int32_t>(i);
                break;
            }
        }
        // Needs both font objects and the final font index, hence its place after the search. The
        // temporary string lives until the call returns.
        SetPreviewFont(ChosenFace().c_str());
        BuildStatics();
        BuildButtons();
        // The pictures and buttons are handed the window's name, not a pointer to it, which lets
        // them be built before it.
        Window = new GUI_Window(kWindowName, kWindowRect, kWindowDepth, AssetPaths::kWindowTexture);
    } catch (...) {
        // Dead before it lived: nothing it made may stay on screen.
        ReleaseDialog();
        Kill();
        throw;
    }
}

OptionWindow::~OptionWindow() { ReleaseDialog(); }

// Serves the destructor and the constructor's catch block, as a constructor that throws gets no
// destructor call. It therefore has to cope with a dialog of which only some parts exist.
void OptionWindow::ReleaseDialog() {
    DeleteFontIfAny(PreviewNameFont);
    DeleteFontIfAny(PreviewSampleFont);
    for (const ButtonSpec& spec : kButtons) KillIfAny(this->*spec.field);
    for (const StaticSpec& spec : kStatics) KillIfAny(this->*spec.field);
    KillIfAny(Window);
    TheDirectX9.ReleaseTexture(&Texture);
    // Cleared only by its owner, so a dialog on its way out cannot unregister another that has
    // since taken the place.
    if (LiveDialog == this) LiveDialog = nullptr;
}

void OptionWindow::BuildStatics() {
    for (const StaticSpec& spec : kStatics) {
        GUI_Static* picture = new GUI_Static(spec.rect, kStaticDepth, kFontTexturePath, spec.uv, kWindowName);
        picture->Priority = 0.0f;
        picture->IsOverlay = 1;
        this->*spec.field = picture;
    }
}

void OptionWindow::BuildButtons() {
    for (const ButtonSpec& spec : kButtons) {
        const Looks& looks = *spec.looks;
        GUI_Button* button = new GUI_Button(spec.rect, kButtonDepth, AssetPaths::kButtonTexture, looks.uv[0],
                                            looks.uv[1], looks.uv[2], AssetPaths::kClickSound, kWindowName, Id());
        // Stored before anything else is done with the button: if AddListener throws,
        // ReleaseDialog can still find it, and the comparison below relies on the member being
        // set.
        this->*spec.field = button;
        button->AddListener(spec.listener);
        button->Priority = 0.0f;
        button->IsOverlay = 1;
        // Who moves first is fixed by a handicap: the giver moves first.
        if ((button == PlayerTernDownButton || button == PlayerTernUpButton) && OptionHandicap != 0) {
            button->SetEnabled(false);
        }
    }
}

int32_t OptionWindow::Id() const { return DialogId; }

// Turns the id a handler receives back into the dialog. An id that belongs to a dialog already
// gone gives null, so callers have to test the result.
OptionWindow* OptionWindow::FromId(int id) {
    return LiveDialog != nullptr && LiveDialog->Id() == id ? LiveDialog : nullptr;
}

// Returns the enumerator that was in force so that the caller can put it back; null selects the
// standard EnumerateFonts.
OptionWindow::FontEnumerator OptionWindow::SetFontEnumerator(FontEnumerator enumerator) {
    FontEnumerator previous = Enumerate;
    Enumerate = enumerator != nullptr ? enumerator : EnumerateFonts;
    return previous;
}

std::wstring OptionWindow::ChosenFace() {
    if (FontFaceList.empty()) return ConfiguredFace();
    // The index is used unchecked. The constructor and the two font handlers keep it within the
    // list, and any new code that changes either must do the same.
    return FontFaceList[static_cast<size_t>(OptionFontIndex)];
}

void OptionWindow::SetPreviewFont(const wchar_t* face) {
    MakeFont(PreviewNameFont, face, kNameHeight);
    MakeFont(PreviewSampleFont, face, kSampleHeight);
}

// Both buttons must have been built, as neither pointer is tested.
void OptionWindow::SetPlayerTernArrows(bool enabled) {
    PlayerTernUpButton->SetEnabled(enabled);
    PlayerTernDownButton->SetEnabled(enabled);
}

int OptionWindow::Update() {
    // The handlers only raise the flag, so the listeners hear of the close from here and not from
    // inside a button's click. The flag stays up, so the notice is repeated on each further
    // update.
    if (OptionCloseRequested) Notify(0);
    return 1;
}

int OptionWindow::Draw() {
    ShowValue(LevelValue, DigitUV, OptionLevel);
    ShowValue(HandicapValue, HandicapUV, OptionHandicap);
    // The time is split into two digits: 25 shows 2 and 5, while 7 hides the tens picture instead
    // of showing a leading zero. Two pictures suffice up to 99.
    ThinkTimeTens->SetVisible(OptionThinkTime > 9);
    if (OptionThinkTime > 9) ShowValue(ThinkTimeTens, DigitUV, OptionThinkTime / 10);
    ShowValue(ThinkTimeOnes, DigitUV, OptionThinkTime % 10);
    ShowValue(PlayerTernValue, PlayerTernUV, OptionPlayerTern);
    ShowValue(FormulaValue, FormulaUV, OptionFormula);
    const float scale = BackBufferScale();
    const std::array<float, 4> r = Window->GetScreenRect();
    // The window's position is read on each draw. With its corner at (64, 0) and a back buffer
    // 1280 wide, the sample starts at pixel (512, 576).
    WriteLine(PreviewSampleFont, (r[0] + kSampleX) * scale, (r[1] + kSampleY) * scale, kSampleText);
    WriteLine(PreviewNameFont, (r[0] + kNameX) * scale, (r[1] + kNameY) * scale, ChosenFace().c_str());
    return 1;
}

// Like the other plain value handlers it ignores the id, since it touches only a global; the next
// Draw shows the new value.
bool OptionWindow::OnLevelUp(int) {
    OptionLevel = StepUp(OptionLevel, SettingsFile::kMaxLevel);
    return true;
}

bool OptionWindow::OnLevelDown(int) {
    OptionLevel = StepDown(OptionLevel, SettingsFile::kMinLevel);
    return true;
}

bool OptionWindow::OnThinkTimeUp(int) {
    OptionThinkTime = StepUp(OptionThinkTime, SettingsFile::kMaxThinkTime);
    return true;
}

bool OptionWindow::OnThinkTimeDown(int) {
    OptionThinkTime = StepDown(OptionThinkTime, SettingsFile::kMinThinkTime);
    return true;
}

bool OptionWindow::OnHandicapUp(int id) {
    OptionHandicap = StepUp(OptionHandicap, SettingsFile::kMaxHandicap);
    // Set on every click, even when the handicap already stood at its maximum. The value must
    // follow the handicap although the arrows for it are being locked.
    OptionPlayerTern = 1;
    if (OptionWindow* dialog = FromId(id)) dialog->SetPlayerTernArrows(false);
    return true;
}

bool OptionWindow::OnHandicapDown(int id) {
    OptionHandicap = StepDown(OptionHandicap, 0);
    // The arrows are released only at 0. OptionPlayerTern keeps the 1 that the handicap forced
    // until the player changes it.
    if (OptionHandicap == 0) {
        if (OptionWindow* dialog = FromId(id)) dialog->SetPlayerTernArrows(true);
    }
    return true;
}

// With two values there is no direction, so the up and down arrows do the same.
bool OptionWindow::OnPlayerTernUp(int) {
    OptionPlayerTern = Toggle(OptionPlayerTern);
    return true;
}

bool OptionWindow::OnPlayerTernDown(int) {
    OptionPlayerTern = Toggle(OptionPlayerTern);
    return true;
}

bool OptionWindow::OnFormulaUp(int) {
    OptionFormula = Toggle(OptionFormula);
    return true;
}

bool OptionWindow::OnFormulaDown(int) {
    OptionFormula = Toggle(OptionFormula);
    return true;
}

// Without a face to choose from the row keeps the configured one.
bool OptionWindow::OnFontNext(int) {
    if (FontFaceList.empty()) return true;
    // The early return above matters here: an empty list would give an upper bound of -1 and an
    // index that ChosenFace cannot use.
    OptionFontIndex = StepUp(OptionFontIndex, static_cast<int32_t>(FontFaceList.size()) - 1);
    SetPreviewFont(ChosenFace().c_str());
    return true;
}

bool OptionWindow::OnFontPrev(int) {
    if (FontFaceList.empty()) return true;
    OptionFontIndex = StepDown(OptionFontIndex, 0);
    SetPreviewFont(ChosenFace().c_str());
    return true;
}

bool OptionWindow::OnOK(int) {
    GlobalParameter& settings = *GlobalParameter::GetInstance();
    settings.Level = OptionLevel;
    settings.ThinkTime = OptionThinkTime;
    settings.Handicap = OptionHandicap;
    settings.PlayerTern = OptionPlayerTern;
    std::string chosen;
    // The face goes through a separate string, so with an empty list or a failed conversion the
    // configured font stays as it was.
    if (!FontFaceList.empty() && ConvertToAnsiString(ChosenFace(), chosen)) settings.Font = chosen;
    // Read back from the settings, so the file receives the same face that the running program
    // uses.
    const std::string face = settings.Font;
    settings.Formula = OptionFormula;
    // Raised before the save, so the dialog closes even when the file cannot be written.
    OptionCloseRequested = 1;
    // The values stay in GlobalParameter for the rest of the run either way.
    if (!SaveShogiSetting(SettingsFile::kPath, face)) SettingsFile::TellNotSaved(SettingsFile::kPath);
    return true;
}

// GlobalParameter has not been touched up to here, so nothing needs undoing; the next dialog
// overwrites the edited globals.
bool OptionWindow::OnCancel(int) {
    OptionCloseRequested = 1;
    return true;
}

// Writes the numbers straight from the Option globals, not from GlobalParameter; only the face is
// passed in. Returns whether the save succeeded.
bool SaveShogiSetting(const std::string& path, const std::string& face) {
    struct Key {
        const char* name;
        const int32_t* value;
    };
    const Key keys[] = {{SettingsFile::kLevelKey, &OptionLevel},
                        {SettingsFile::kHandicapKey, &OptionHandicap},
                        {SettingsFile::kThinkTimeKey, &OptionThinkTime},
                        {SettingsFile::kPlayerTernKey, &OptionPlayerTern},
                        {SettingsFile::kFormulaKey, &OptionFormula}};
    ConfigFile config;
    // Loaded first so that the save carries over the file's other entries and changes only the
    // keys set below.
    config.Load(path);
    // The model's save refuses to replace a file that Load found but could
    // not read, so settings it never saw are not lost.
    for (const Key& key : keys) {
        // Room for the longest 32-bit number, -2147483648, which takes 11 characters and a
        // terminator.
        char text[16];
        std::snprintf(text, sizeof text, "%d", static_cast<int>(*key.value));
        config.Set(SettingsFile::kShogiSection, key.name, text);
    }
    config.Set(SettingsFile::kShogiSection, SettingsFile::kFontKey, face);
    return config.Save(path);
}
