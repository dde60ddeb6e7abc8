// The options dialog: every row's steps at and beyond its bounds, the font
// row with and without faces to offer, and what OK leaves in config.txt. The
// dialog is built on the real device in a scratch working folder holding
// the game's pictures, so that config.txt never lands in the build tree.
#include "scenes/OptionWindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <direct.h>
#include <string>
#include <vector>
#include <windows.h>

#include "FailureGuard.h"
#include "GraphicsTestSupport.h"
#include "actors/GUI_Button.h"
#include "graphics/D3DFont.h"
#include "system/GlobalParameter.h"
#include "system/SettingsFile.h"

#ifndef KV_TEST_GAME_DATA
#error "KV_TEST_GAME_DATA names the run directory's data folder"
#endif

namespace {

// "ＭＳ 明朝" and "IPAゴシック" in code page 932.
const char kMinchoAnsi[] = "\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9";
// The wide form of the name above, for comparing with what GDI and the dialog report; the settings
// and config.txt hold the code page 932 bytes.
const wchar_t kMincho[] = L"ＭＳ 明朝";

// A file that cannot be opened gives an empty string, the same as an empty file; the cancel test
// uses this to see that no config.txt was written. Binary mode keeps each \r\n as it is.
std::string ReadBytes(const char* path) {
    std::string bytes;
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return bytes;
    char buffer[4096];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, count);
    std::fclose(file);
    return bytes;
}

// Returns void because the fatal assertion requires it. A failure there leaves only this helper,
// not the test that called it.
void WriteBytes(const char* path, const std::string& bytes) {
    FILE* file = std::fopen(path, "wb");
    ASSERT_NE(nullptr, file);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// The unix path of the run directory's data as Wine's drive Z: sees it.
std::wstring GameDataDir() {
    std::wstring path = L"Z:";
    for (const char* c = KV_TEST_GAME_DATA; *c != '\0'; ++c) path += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
    return path + L"\\";
}

// The working folder of the whole test program: the dialog's three pictures
// under data\graphics, and no config.txt until a test writes one.
class ScratchFolder : public ::testing::Environment {
public:
    void SetUp() override {
        const std::wstring dir = gfxtest::ScratchDir();
        CreateDirectoryW((dir + L"data").c_str(), nullptr);
        CreateDirectoryW((dir + L"data\\graphics").c_str(), nullptr);
        for (const wchar_t* name : {L"font.tga", L"gui.tga", L"window.tga"}) {
            // FALSE lets the copy replace a picture left in the folder by an earlier run.
            ASSERT_TRUE(CopyFileW((GameDataDir() + L"graphics\\" + name).c_str(),
                                  (dir + L"data\\graphics\\" + name).c_str(), FALSE))
                << "missing game picture";
        }
        // From here on config.txt and data\graphics are found relative to the scratch folder, so
        // this comes after the pictures are in place.
        ASSERT_EQ(0, _wchdir(dir.c_str()));
    }
};

// Registers the folder's set-up before the tests run; the framework owns the object.
const ::testing::Environment* const kScratch = ::testing::AddGlobalTestEnvironment(new ScratchFolder);

int SilentClick(const char*, int, float) { return -1; }

// What OfferFaces hands out. It keeps its content from one test to the next, so each dialog test
// sets it before making the dialog.
std::vector<std::wstring> OfferedFaces;

// Replaces the whole list and reports success even when there are no faces, so an empty list means
// that the search worked and found nothing.
bool OfferFaces(unsigned char, bool, std::vector<std::wstring>& names) {
    names = OfferedFaces;
    return true;
}

// Asks GDI for the face recorded in the font's description. That is the name requested when the
// font was made, so invented names such as Kv Face A can be checked without being installed.
std::wstring FaceOf(const D3DFont* font) {
    LOGFONTW description = {};
    GetObjectW(font->GetFont(), sizeof description, &description);
    return description.lfFaceName;
}

// The dialog on a 640 x 480 device with the faces the test offers; the actor
// system's passes are not run, so the test deletes what the dialog made.
class OptionDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The device comes first, since the dialog's pictures and fonts are built on it.
        device_ = new gfxtest::TestDevice(640, 480);
        // Both setters return the function used so far, which is kept so that TearDown can put it
        // back.
        previousClick_ = GUI_Button::SetClickSoundFunction(SilentClick);
        previousEnumerator_ = OptionWindow::SetFontEnumerator(OfferFaces);
        GlobalParameter& settings = *GlobalParameter::GetInstance();
        // Known values for every test, because the settings object outlives the fixture. The file
        // expected after OK in the first dialog test is spelt out from them.
        settings.Level = 5;
        settings.ThinkTime = 5;
        settings.Handicap = 0;
        settings.PlayerTern = 0;
        settings.Formula = 0;
        settings.Font = kMinchoAnsi;
        std::remove("config.txt");
    }

    void TearDown() override {
        CharacterBase root;
        // Ends the dialog and whatever it created, which is why the tests never delete it
        // themselves. This has to happen while the device is still there, so the device is deleted
        // only afterwards.
        root.DestroyAll();
        OptionWindow::SetFontEnumerator(previousEnumerator_);
        GUI_Button::SetClickSoundFunction(previousClick_);
        delete device_;
        std::remove("config.txt");
    }

    gfxtest::TestDevice* device_ = nullptr;
    GUI_Button::ClickSoundFunction previousClick_ = nullptr;
    OptionWindow::FontEnumerator previousEnumerator_ = nullptr;
};

// --- The rows ---------------------------------------------------------------

struct StepCase {
    const char* name;
    CharacterListener step;
    int32_t* value;
    int32_t from;
    int32_t to;
};

TEST(OptionStepTest, EveryStepStopsAtTheBoundOfItsOwnDirectionOnly) {
    // An up step adds one and then cuts at the upper bound only: level 12 gives 9, but -3 gives
    // -2. A down step does the same at the lower bound: 0 gives 1, but 12 gives 11. The two-way
    // rows switch in either direction, 0 to 1 and anything else to 0.
    const StepCase cases[] = {
        {"level up at 9", OptionWindow::OnLevelUp, &OptionLevel, 9, 9},
        {"level up from 5", OptionWindow::OnLevelUp, &OptionLevel, 5, 6},
        {"level up above the range", OptionWindow::OnLevelUp, &OptionLevel, 12, 9},
        {"level up below the range", OptionWindow::OnLevelUp, &OptionLevel, -3, -2},
        {"level down at 1", OptionWindow::OnLevelDown, &OptionLevel, 1, 1},
        {"level down below the range", OptionWindow::OnLevelDown, &OptionLevel, 0, 1},
        {"level down above the range", OptionWindow::OnLevelDown, &OptionLevel, 12, 11},
        {"think time up at 60", OptionWindow::OnThinkTimeUp, &OptionThinkTime, 60, 60},
        {"think time up from 9", OptionWindow::OnThinkTimeUp, &OptionThinkTime, 9, 10},
        {"think time up above the range", OptionWindow::OnThinkTimeUp, &OptionThinkTime, 100, 60},
        {"think time down at 1", OptionWindow::OnThinkTimeDown, &OptionThinkTime, 1, 1},
        {"think time down from 10", OptionWindow::OnThinkTimeDown, &OptionThinkTime, 10, 9},
        {"think time down below the range", OptionWindow::OnThinkTimeDown, &OptionThinkTime, -5, 1},
        {"handicap up at 10", OptionWindow::OnHandicapUp, &OptionHandicap, 10, 10},
        {"handicap up from 0", OptionWindow::OnHandicapUp, &OptionHandicap, 0, 1},
        {"handicap down at 0", OptionWindow::OnHandicapDown, &OptionHandicap, 0, 0},
        {"handicap down above the range", OptionWindow::OnHandicapDown, &OptionHandicap, 15, 14},
        {"who moves first up from 0", OptionWindow::OnPlayerTernUp, &OptionPlayerTern, 0, 1},
        {"who moves first down from 1", OptionWindow::OnPlayerTernDown, &OptionPlayerTern, 1, 0},
        {"who moves first up from 2", OptionWindow::OnPlayerTernUp, &OptionPlayerTern, 2, 0},
        {"who moves first down from 0", OptionWindow::OnPlayerTernDown, &OptionPlayerTern, 0, 1},
        {"hint up from 0", OptionWindow::OnFormulaUp, &OptionFormula, 0, 1},
        {"hint down from 0", OptionWindow::OnFormulaDown, &OptionFormula, 0, 1},
        {"hint down from 2", OptionWindow::OnFormulaDown, &OptionFormula, 2, 0},
    };
    for (const StepCase& c : cases) {
        *c.value = c.from;
        // No dialog is open: the id names none, and only the value moves.
        EXPECT_TRUE(c.step(0)) << c.name;
        // Only the row's own value is compared. A handicap step can also move OptionPlayerTern,
        // which the next test covers, and as each case sets its value first the order of cases
        // does not matter.
        EXPECT_EQ(c.to, *c.value) << c.name;
    }
}

TEST(OptionStepTest, AHandicapMakesTheComputerMoveFirstAndAnEvenGameKeepsIt) {
    OptionHandicap = 0;
    OptionPlayerTern = 0;
    OptionWindow::OnHandicapUp(0);
    EXPECT_EQ(1, OptionPlayerTern);
    // The step back to an even game does not bring back the 0 that OptionPlayerTern had before the
    // handicap.
    OptionWindow::OnHandicapDown(0);
    EXPECT_EQ(0, OptionHandicap);
    EXPECT_EQ(1, OptionPlayerTern);
}

// --- The font row -----------------------------------------------------------

TEST_F(OptionDialogTest, WithoutAnyFaceTheFontRowKeepsTheConfiguredFace) {
    OfferedFaces.clear();
    OptionWindow* dialog = new OptionWindow;
    // With an empty list the index names no face, so the configured one has to be used, both as
    // the chosen face and for the preview.
    EXPECT_EQ(kMincho, OptionWindow::ChosenFace());
    EXPECT_EQ(kMincho, FaceOf(PreviewNameFont));
    // Neither arrow may move the index away from 0, since there is no entry to move to.
    OptionWindow::OnFontNext(dialog->Id());
    OptionWindow::OnFontPrev(dialog->Id());
    EXPECT_EQ(0, OptionFontIndex);
    EXPECT_EQ(kMincho, OptionWindow::ChosenFace());
    // The row is drawn with the configured face's name.
    ASSERT_TRUE(gfxtest::DrawFrame([&] { dialog->Draw(); }));
    OptionWindow::OnOK(dialog->Id());
    // The face makes the way from code page 932 to wide and back without a changed byte.
    EXPECT_EQ(kMinchoAnsi, GlobalParameter::GetInstance()->Font);
    // Without an earlier file the section is written in this fixed order, with the face last.
    EXPECT_EQ(std::string("[Shogi Setting]\r\nLevel=5\r\nHandicap=0\r\nThinkTime=5\r\nPlayerTern=0\r\nFormula=0\r\n"
                          "Font=") + kMinchoAnsi + "\r\n",
              ReadBytes("config.txt"));
}

TEST_F(OptionDialogTest, TheFontArrowsStopAtBothEndsOfTheList) {
    OfferedFaces = {L"Kv Face A", L"Kv Face B", L"Kv Face C"};
    GlobalParameter::GetInstance()->Font = "Kv Face B";
    OptionWindow* dialog = new OptionWindow;
    EXPECT_EQ(1, OptionFontIndex);
    EXPECT_EQ(L"Kv Face B", FaceOf(PreviewSampleFont));
    // Three presses from index 1 of a list of three go 1, 2, 2, 2, and the three presses back go
    // 2, 1, 0, 0. The preview fonts are rebuilt to follow the index.
    for (int i = 0; i < 3; ++i) OptionWindow::OnFontNext(dialog->Id());
    EXPECT_EQ(2, OptionFontIndex);
    EXPECT_EQ(L"Kv Face C", FaceOf(PreviewNameFont));
    for (int i = 0; i < 3; ++i) OptionWindow::OnFontPrev(dialog->Id());
    EXPECT_EQ(0, OptionFontIndex);
    EXPECT_EQ(L"Kv Face A", FaceOf(PreviewNameFont));
}

TEST_F(OptionDialogTest, AConfiguredFaceMissingFromTheListGivesWayToTheFirstOnOK) {
    // SetUp configured a face that is not among these two, so the dialog opens on index 0. Merely
    // opening it leaves the setting alone; OK is what stores the first face.
    OfferedFaces = {L"Kv Face A", L"Kv Face B"};
    OptionWindow* dialog = new OptionWindow;
    EXPECT_EQ(0, OptionFontIndex);
    EXPECT_EQ(L"Kv Face A", FaceOf(PreviewNameFont));
    OptionWindow::OnOK(dialog->Id());
    EXPECT_EQ("Kv Face A", GlobalParameter::GetInstance()->Font);
}

// --- Opening and closing ------------------------------------------------------

TEST_F(OptionDialogTest, TheDialogStartsFromTheSettingsAndCancelLeavesThemAlone) {
    OfferedFaces = {L"Kv Face A"};
    GlobalParameter& settings = *GlobalParameter::GetInstance();
    // Above the row's upper bound of 9 on purpose: the dialog takes the setting as it is, and only
    // a step brings it into range.
    settings.Level = 12;
    settings.ThinkTime = 30;
    settings.Handicap = 4;
    settings.PlayerTern = 0;
    settings.Formula = 1;
    OptionWindow* dialog = new OptionWindow;
    EXPECT_EQ(12, OptionLevel);
    EXPECT_EQ(30, OptionThinkTime);
    EXPECT_EQ(4, OptionHandicap);
    EXPECT_EQ(0, OptionPlayerTern);  // shown unchanged, though a handicap fixes it
    EXPECT_EQ(1, OptionFormula);
    // These steps change the working values, level 12 to 9 and handicap 4 to 3. The checks at the
    // end show that the settings did not follow.
    OptionWindow::OnLevelUp(dialog->Id());
    OptionWindow::OnHandicapDown(dialog->Id());
    std::vector<int> heard;
    // The lambda captures nothing, so it reaches the local list through this static pointer, which
    // is set before the listener is added.
    static std::vector<int>* Heard = nullptr;
    Heard = &heard;
    dialog->AddListener([](int value) {
        Heard->push_back(value);
        return true;
    });
    dialog->Update();
    EXPECT_TRUE(heard.empty()) << "closed before any button asked";
    // Cancel by itself reports nothing; the listener hears of the close from Update, with the
    // value 0.
    OptionWindow::OnCancel(dialog->Id());
    dialog->Update();
    dialog->Update();
    EXPECT_EQ((std::vector<int>{0, 0}), heard) << "the close is reported on every update until it is killed";
    EXPECT_EQ(12, settings.Level);
    EXPECT_EQ(4, settings.Handicap);
    // SetUp removed any config.txt, so an empty result here means that cancelling wrote none.
    EXPECT_EQ("", ReadBytes("config.txt"));
}

// The GDI fonts of the preview go with the dialog: a leak would show as
// handles that still name fonts after the close.
TEST_F(OptionDialogTest, EveryCloseDeletesBothPreviewFonts) {
    OfferedFaces = {L"Kv Face A", L"Kv Face B"};
    for (int i = 0; i < 20; ++i) {
        OptionWindow* dialog = new OptionWindow;
        OptionWindow::OnFontNext(dialog->Id());  // a face change makes the fonts anew
        const HFONT fonts[] = {PreviewNameFont->GetFont(), PreviewSampleFont->GetFont()};
        for (HFONT font : fonts) ASSERT_EQ(static_cast<DWORD>(OBJ_FONT), GetObjectType(font));
        CharacterBase root;
        root.DestroyAll();
        for (HFONT font : fonts) ASSERT_EQ(0u, GetObjectType(font)) << "opening " << i + 1;
        EXPECT_EQ(nullptr, PreviewNameFont);
        EXPECT_EQ(nullptr, PreviewSampleFont);
    }
}

// The dialog ends from the actor system's sweep, in its destructor: a font
// that cannot be deleted there is reported, never thrown out of the
// destructor (which would end the program), and the rest still ends.
std::vector<std::wstring> FailureTexts;
int RecordFailure(HWND, const wchar_t* text, const wchar_t*, UINT) {
    FailureTexts.push_back(text);
    return IDNO;
}

TEST_F(OptionDialogTest, AFontThatCannotBeDeletedAtTheEndIsReported) {
    OfferedFaces = {L"Kv Face A"};
    new OptionWindow;
    const HFONT sample = PreviewSampleFont->GetFont();
    // Deleted behind the dialog's back, so that its own DeleteObject fails.
    ASSERT_TRUE(DeleteObject(PreviewNameFont->GetFont()));
    CharacterBase root;
    root.DestroyAll();
    EXPECT_EQ(nullptr, PreviewNameFont);
    EXPECT_EQ(nullptr, PreviewSampleFont);
    EXPECT_EQ(0u, GetObjectType(sample)) << "the other font was not deleted";

    FailureTexts.clear();
    const FailureGuard::MessageBoxFunction previous = FailureGuard::SetMessageBoxFunction(RecordFailure);
    EXPECT_TRUE(FailureGuard::ShowDeferred());
    FailureGuard::SetMessageBoxFunction(previous);
    ASSERT_FALSE(FailureTexts.empty());
    EXPECT_EQ(L"Failed D3DFont::DeleteFont DeleteObject[hFont]", FailureTexts[0]);
}

TEST_F(OptionDialogTest, AButtonIdNamesOnlyTheLiveDialog) {
    OfferedFaces = {L"Kv Face A"};
    OptionWindow* dialog = new OptionWindow;
    EXPECT_EQ(dialog, OptionWindow::FromId(dialog->Id()));
    // The id 0 never names a dialog. The step tests rely on this: they pass 0 to move a value
    // without any dialog to redraw.
    EXPECT_EQ(nullptr, OptionWindow::FromId(0));
    EXPECT_EQ(nullptr, OptionWindow::FromId(dialog->Id() + 4));
}

// --- What OK writes -------------------------------------------------------------

struct ToldBox {
    std::wstring text;
    std::wstring caption;
    UINT type;
};
std::vector<ToldBox> ToldBoxes;

int RecordBox(HWND, const wchar_t* text, const wchar_t* caption, UINT type) {
    ToldBoxes.push_back({text, caption, type});
    return IDOK;
}

// The boxes are recorded instead of shown while it lives.
class RecordedBoxes {
public:
    RecordedBoxes() : previous_(SettingsFile::SetMessageBoxFunction(RecordBox)) { ToldBoxes.clear(); }
    ~RecordedBoxes() { SettingsFile::SetMessageBoxFunction(previous_); }

private:
    SettingsFile::MessageBoxFunction previous_;
};

// A config.txt that cannot be written is told of once, stays as it was, and
// the chosen values still hold for the rest of the run.
TEST_F(OptionDialogTest, OKWithAReadOnlyFileTellsThePlayerAndKeepsTheValues) {
    OfferedFaces = {L"Kv Face A"};
    const std::string original = "[Shogi Setting]\r\nLevel=5\r\n";
    WriteBytes("config.txt", original);
    ASSERT_TRUE(SetFileAttributesA("config.txt", FILE_ATTRIBUTE_READONLY));
    RecordedBoxes boxes;
    OptionWindow* dialog = new OptionWindow;
    OptionWindow::OnLevelUp(dialog->Id());
    OptionWindow::OnThinkTimeUp(dialog->Id());
    OptionWindow::OnOK(dialog->Id());
    SetFileAttributesA("config.txt", FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(original, ReadBytes("config.txt"));
    ASSERT_EQ(1u, ToldBoxes.size());
    EXPECT_EQ(L"config.txt に書き込めませんでした。設定は保存されていません。", ToldBoxes[0].text);
    EXPECT_EQ(L"警告", ToldBoxes[0].caption);
    EXPECT_EQ(static_cast<UINT>(MB_OK), ToldBoxes[0].type);
    EXPECT_EQ(6, GlobalParameter::GetInstance()->Level);
    EXPECT_EQ(6, GlobalParameter::GetInstance()->ThinkTime);
    EXPECT_EQ("Kv Face A", GlobalParameter::GetInstance()->Font);

    // A file that can be written is saved without a word.
    OptionWindow::OnOK(dialog->Id());
    EXPECT_EQ(1u, ToldBoxes.size());
}

void SetWorkingValues(int level, int handicap, int think, int turn, int hint) {
    // SaveShogiSetting takes these five values from the globals and only the face as an argument,
    // so a test sets them before each save.
    OptionLevel = level;
    OptionHandicap = handicap;
    OptionThinkTime = think;
    OptionPlayerTern = turn;
    OptionFormula = hint;
}

TEST(SaveShogiSettingTest, OtherSectionsAndUnknownKeysSurviveByteForByte) {
    const char* path = "save_keeps.txt";
    // Keys already in the section are replaced where they stand, here Font before Level. Handicap,
    // ThinkTime, PlayerTern and Formula are absent and are added after the section's last key,
    // before the blank line. The other lines, with their spaces, extra equals signs and non-ASCII
    // byte, must come back unchanged.
    WriteBytes(path, "[Shogi Setting]\r\nFont=old\r\nLevel=2\r\nExtra= kept = as is\r\n\r\n"
                     "[Graphics Setting]\r\nFPS=1\r\nUnknown=a=b\r\n\r\n[Other]\r\nKey=\x92\x6c\r\n");
    SetWorkingValues(7, 3, 42, 1, 1);
    EXPECT_TRUE(SaveShogiSetting(path, kMinchoAnsi));
    EXPECT_EQ(std::string("[Shogi Setting]\r\nFont=") + kMinchoAnsi +
                  "\r\nLevel=7\r\nExtra= kept = as is\r\nHandicap=3\r\nThinkTime=42\r\nPlayerTern=1\r\n"
                  "Formula=1\r\n\r\n[Graphics Setting]\r\nFPS=1\r\nUnknown=a=b\r\n\r\n[Other]\r\nKey=\x92\x6c\r\n",
              ReadBytes(path));
    std::remove(path);
}

TEST(SaveShogiSettingTest, WithoutAFileOnlyTheSectionIsWritten) {
    const char* path = "save_new.txt";
    // A file left by an interrupted run would turn this into the case of an existing file.
    std::remove(path);
    SetWorkingValues(1, 0, 60, 0, 0);
    EXPECT_TRUE(SaveShogiSetting(path, "Kv Face"));
    EXPECT_EQ("[Shogi Setting]\r\nLevel=1\r\nHandicap=0\r\nThinkTime=60\r\nPlayerTern=0\r\nFormula=0\r\n"
              "Font=Kv Face\r\n",
              ReadBytes(path));
    std::remove(path);
}

TEST(SaveShogiSettingTest, AFileThatCannotBeReadIsNotReplaced) {
    const char* path = "save_locked.txt";
    const std::string original = "[Graphics Setting]\r\nScreenWidth=1024\r\n";
    WriteBytes(path, original);
    // Held open without sharing: it exists, but nobody else can read it.
    HANDLE lock = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, lock);
    SetWorkingValues(9, 0, 5, 0, 0);
    // A file that exists but cannot be read must not be treated like a missing one: writing just
    // the section would lose the graphics settings.
    EXPECT_FALSE(SaveShogiSetting(path, "Kv Face"));
    // The lock has to go before the comparison, since ReadBytes could not open the file either and
    // would return an empty string.
    CloseHandle(lock);
    EXPECT_EQ(original, ReadBytes(path));
    std::remove(path);
}

}  // namespace
