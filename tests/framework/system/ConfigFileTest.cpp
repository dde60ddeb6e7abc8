/*
 * Checks how ConfigFile reads, edits and writes sections of key=value lines, using files in a
 * temporary folder. A typical test writes exact bytes, loads them, compares the model through the
 * text Dump makes of it, and compares saved files byte by byte. A load that fails on an existing
 * file is remembered in the object, and Save then refuses that path until a load of it succeeds; a
 * missing file sets no such bar. The order of Load and Save therefore decides what the failure
 * tests see.
 */
#include "system/ConfigFile.h"

#include <gtest/gtest.h>

#include "TempDir.h"

namespace {

// One line per section: [name]{key=value|key=value}
std::string Dump(const ConfigFile& config) {
    std::string out;
    // Sections and entries come out in the order the model holds them, repeats included, so one
    // string comparison checks content, order and duplicates together.
    for (const ConfigSection& s : config.Sections()) {
        out += "[" + s.Name + "]{";
        for (size_t i = 0; i < s.Entries.size(); ++i) {
            out += (i ? "|" : "") + s.Entries[i].Key + "=" + s.Entries[i].Value;
        }
        out += "}\n";
    }
    return out;
}

// "Shogi Setting" twice, a Shift-JIS value ("ＭＳ ゴシック") and an "=" inside
// a value, in the exact form Save writes.
const char kWrittenForm[] =
    "[Shogi Setting]\r\nLevel=5\r\nFont=\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e\r\n"
    "\r\n[Graphics Setting]\r\nScreenWidth=800\r\nFormula=a=b\r\n"
    "\r\n[Shogi Setting]\r\nHint=1\r\n";

class ConfigFileTest : public testing::Test {
protected:
    // Each call starts from a new ConfigFile, so nothing carries over between cases. EXPECT is
    // used because a gtest ASSERT returns no value and cannot stand in a function that returns a
    // string.
    std::string LoadDump(const std::string& bytes) {
        WriteBytes(path, bytes);
        ConfigFile config;
        EXPECT_TRUE(config.Load(path));
        return Dump(config);
    }

    TempDir dir;
    // Declared after dir because members are initialised in declaration order and this initialiser
    // calls dir.File. The tests for a missing file count on nothing being at this path when they
    // start.
    const std::string path = dir.File("config.txt");
};

TEST_F(ConfigFileTest, ParsesLinesAsTheFormatSays) {
    struct Case {
        const char* file;
        const char* sections;
    };
    // A section name is what stands between the first and last character of its line, whatever the
    // last one is: [abc]x loses the x and gives abc]. A key ends at the first equals sign, so
    // k=a=b=c holds a=b=c, and spaces beside the sign are kept. The literals with \x1a are split
    // before the b, which the hex escape would otherwise take as another digit.
    const Case cases[] = {
        {"", ""},
        {"[Graphics Setting]\r\nScreenWidth=800\r\n", "[Graphics Setting]{ScreenWidth=800}\n"},
        {"[abc]x\r\n", "[abc]]{}\n"},
        {"[]\r\n=v\r\nk=\r\n", "[]{=v|k=}\n"},
        {"[S]\r\nLevel = 5\r\n", "[S]{Level = 5}\n"},
        {"[S]\r\nk=a=b=c\r\n", "[S]{k=a=b=c}\n"},
        {"[S]\r\nFormula=3", "[S]{Formula=3}\n"},
        {"[S]\r\nk=1\r\n[Extra]", "[S]{k=1}\n[Extra]{}\n"},
        {"[S]\nk=1\n\n[T]\nj=2\n", "[S]{k=1}\n[T]{j=2}\n"},
        {"\r\n\r\n[S]\r\n\r\nk=1\r\n\r\n\r\n", "[S]{k=1}\n"},
        // Lines without a meaning are skipped, not taken as anything.
        {"k=before\r\n[\r\n[S]\r\nno equals\r\n \r\nk=1\r\n[", "[S]{k=1}\n"},
        // Bytes that text mode would alter stay in the value.
        {"[S]\r\nk=a\x1a" "b\r\nj=c\rd\r\n", "[S]{k=a\x1a" "b|j=c\rd}\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.sections, LoadDump(c.file)) << "file: " << c.file;
    }
}

TEST_F(ConfigFileTest, GetAndSetUseTheFirstMatch) {
    WriteBytes(path, "[A]\r\nk=1\r\nk=2\r\n[B]\r\nk=b\r\n[A]\r\nonly2=x\r\nk=3\r\n");
    ConfigFile config;
    ASSERT_TRUE(config.Load(path));

    std::string value = "untouched";
    EXPECT_TRUE(config.Get("A", "k", value));
    EXPECT_EQ("1", value);
    // The first section A has no only2, so the search must go on to the second A instead of
    // stopping at the first matching name.
    EXPECT_TRUE(config.Get("A", "only2", value));
    EXPECT_EQ("x", value);
    value = "untouched";
    // Names are compared with case, and a failed Get leaves the caller's string alone, which lets
    // a default be set beforehand.
    EXPECT_FALSE(config.Get("A", "K", value));
    EXPECT_FALSE(config.Get("a", "k", value));
    EXPECT_FALSE(config.Get("C", "k", value));
    EXPECT_EQ("untouched", value);

    EXPECT_TRUE(config.Set("A", "k", "new"));
    EXPECT_TRUE(config.Set("A", "added", "v"));
    EXPECT_TRUE(config.Set("C", "c", "v"));
    // Set replaced only the first k, put the new key at the end of the first A although a second
    // one follows, and appended the unknown section last.
    EXPECT_EQ("[A]{k=new|k=2|added=v}\n[B]{k=b}\n[A]{only2=x|k=3}\n[C]{c=v}\n", Dump(config));
}

TEST_F(ConfigFileTest, SaveWritesTheWrittenFormWithCrLf) {
    ConfigFile config;
    EXPECT_TRUE(config.Save(path));
    EXPECT_EQ("", ReadBytes(path));

    config.Set("Shogi Setting", "Level", "5");
    config.Set("Shogi Setting", "Font", "\x82\x6c");
    config.Set("Graphics Setting", "FPS", "2");
    EXPECT_TRUE(config.Save(path));
    EXPECT_EQ("[Shogi Setting]\r\nLevel=5\r\nFont=\x82\x6c\r\n\r\n[Graphics Setting]\r\nFPS=2\r\n",
              ReadBytes(path));
    EXPECT_FALSE(Exists(path + ".tmp"));
}

TEST_F(ConfigFileTest, LoadThenSaveIsByteIdentical) {
    WriteBytes(path, kWrittenForm);
    ConfigFile config;
    ASSERT_TRUE(config.Load(path));
    const std::string copy = dir.File("copy.txt");
    ASSERT_TRUE(config.Save(copy));
    EXPECT_EQ(kWrittenForm, ReadBytes(copy));

    // A writer that sets its own keys keeps everything else as it was.
    config.Set("Graphics Setting", "ScreenWidth", "1024");
    ASSERT_TRUE(config.Save(path));
    ConfigFile again;
    ASSERT_TRUE(again.Load(path));
    EXPECT_EQ(Dump(config), Dump(again));
}

// Editors that save UTF-8 may put a byte-order mark before the first line.
TEST_F(ConfigFileTest, Utf8ByteOrderMarkIsSkippedAndKept) {
    const std::string mark = "\xEF\xBB\xBF";
    EXPECT_EQ("[Graphics Setting]{ScreenWidth=640}\n[S]{k=1}\n",
              LoadDump(mark + "[Graphics Setting]\r\nScreenWidth=640\r\n\r\n[S]\r\nk=1\r\n"));
    EXPECT_EQ("", LoadDump(mark));

    WriteBytes(path, mark + kWrittenForm);
    ConfigFile config;
    ASSERT_TRUE(config.Load(path));
    std::string value;
    // Shogi Setting stands on the very line the mark precedes, so finding Level shows that the
    // mark was not taken as part of that line.
    EXPECT_TRUE(config.Get("Shogi Setting", "Level", value));
    const std::string copy = dir.File("copy.txt");
    ASSERT_TRUE(config.Save(copy));
    EXPECT_EQ(mark + kWrittenForm, ReadBytes(copy));
    config.Set("Graphics Setting", "ScreenWidth", "1024");
    ASSERT_TRUE(config.Save(path));
    ConfigFile again;
    ASSERT_TRUE(again.Load(path));
    EXPECT_EQ(Dump(config), Dump(again));
    EXPECT_EQ(mark, ReadBytes(path).substr(0, 3));

    // The mark goes with the file it came from: a file without one is
    // written without one.
    WriteBytes(path, kWrittenForm);
    // This object still held the mark from its earlier load, and copy has one on disk; both must
    // be gone after this load and save.
    ASSERT_TRUE(config.Load(path));
    ASSERT_TRUE(config.Save(copy));
    EXPECT_EQ(kWrittenForm, ReadBytes(copy));
}

// The model holds 8-bit text; a file in UTF-16 is one it cannot read, and it
// is kept as it is rather than replaced by what the model holds.
TEST_F(ConfigFileTest, Utf16FileIsUnreadableAndKept) {
    auto utf16 = [](const std::string& ascii, bool bigEndian) {
        std::string out;
        // Widens ASCII only, by adding a zero byte before or after each character: '[' becomes 00
        // 5B in big-endian and 5B 00 in little-endian.
        for (char c : ascii) out += bigEndian ? std::string(1, '\0') + c : c + std::string(1, '\0');
        return out;
    };
    const std::string text = "[Shogi Setting]\r\nLevel=3\r\n";
    const struct {
        const char* what;
        std::string bytes;
    } kCases[] = {
        {"little-endian with its mark", "\xFF\xFE" + utf16(text, false)},
        {"big-endian with its mark", "\xFE\xFF" + utf16(text, true)},
        {"little-endian", utf16(text, false)},
        {"big-endian", utf16(text, true)},
        {"a blank line first", utf16("\r\n" + text, false)},
        {"the mark alone", "\xFF\xFE"},
    };
    for (const auto& c : kCases) {
        WriteBytes(path, c.bytes);
        ConfigFile config;
        EXPECT_FALSE(config.Load(path)) << c.what;
        EXPECT_TRUE(config.LoadFailedExisting()) << c.what;
        EXPECT_TRUE(config.Sections().empty()) << c.what;
        config.Set("Shogi Setting", "Level", "9");
        EXPECT_FALSE(config.Save(path)) << c.what;
        EXPECT_EQ(c.bytes, ReadBytes(path)) << c.what;
    }
    // Other damaged bytes are read as they are, NULs among them.
    using namespace std::string_literals;
    // The s suffix keeps the whole literal, where a plain C string would end at its first NUL. In
    // the third case the last NUL is dropped as the closing character, which leaves two NULs in
    // the name.
    const struct {
        std::string bytes;
        std::string sections;
    } kDamaged[] = {
        {"\0\xFF\x1a[[[\r\n[S]\r\nk=v\r\n"s, "[S]{k=v}\n"s},
        {std::string(8, '\0'), ""s},
        {"[S]\0\0\0"s, "[S]\0\0]{}\n"s},
        {"[S]\r\nk=\0v\r\n"s, "[S]{k=\0v}\n"s},
    };
    for (const auto& c : kDamaged) {
        EXPECT_EQ(c.sections, LoadDump(c.bytes));
    }
}

TEST_F(ConfigFileTest, LongLineIsReadWhole) {
    const std::string value(100000, 'x');
    WriteBytes(path, "[S]\r\nk=" + value + "\r\nnext=1\r\n");
    ConfigFile config;
    ASSERT_TRUE(config.Load(path));
    std::string read;
    ASSERT_TRUE(config.Get("S", "k", read));
    EXPECT_EQ(value, read);
    EXPECT_TRUE(config.Get("S", "next", read));
}

TEST_F(ConfigFileTest, MissingFileKeepsModelAndSaveCreatesIt) {
    ConfigFile config;
    config.Set("Old", "k", "v");
    // A missing file does not clear what the model already holds, and it is told apart from a file
    // that exists but cannot be read, which would block Save.
    EXPECT_FALSE(config.Load(path));
    EXPECT_EQ(ConfigFile::Missing, config.GetLoadStatus());
    EXPECT_FALSE(config.LoadFailedExisting());
    EXPECT_EQ("[Old]{k=v}\n", Dump(config));

    ConfigFile fresh;
    EXPECT_FALSE(fresh.Load(path));
    fresh.Set("Shogi Setting", "Level", "3");
    EXPECT_TRUE(fresh.Save(path));
    EXPECT_EQ("[Shogi Setting]\r\nLevel=3\r\n", ReadBytes(path));
}

TEST_F(ConfigFileTest, FailedSaveLeavesTargetAndNoTempFile) {
    WriteBytes(path, kWrittenForm);
    ConfigFile config;
    // This object has loaded nothing, so the refusals below come from the file system and not from
    // a remembered load failure.
    config.Set("S", "k", "v");

    // The temporary file cannot be created.
    ASSERT_TRUE(CreateDirectoryA((path + ".tmp").c_str(), nullptr));
    EXPECT_FALSE(config.Save(path));
    EXPECT_EQ(kWrittenForm, ReadBytes(path));
    // The directory must go again, or the later saves would fail for this reason instead of their
    // own.
    RemoveDirectoryA((path + ".tmp").c_str());

    // The target cannot be replaced while another holds it open.
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    // FILE_SHARE_READ lets others read the file but not write, delete or replace it while held is
    // open. The temporary file must still be cleaned up after this late failure.
    EXPECT_FALSE(config.Save(path));
    CloseHandle(held);
    EXPECT_EQ(kWrittenForm, ReadBytes(path));
    EXPECT_FALSE(Exists(path + ".tmp"));

    // The target is read-only: it stays, even where the folder may be written.
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(config.Save(path));
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(kWrittenForm, ReadBytes(path));
    EXPECT_FALSE(Exists(path + ".tmp"));

    // The folder does not exist.
    EXPECT_FALSE(config.Save(dir.File("no such folder\\config.txt")));
}

TEST_F(ConfigFileTest, UnreadableExistingFileIsNeverReplaced) {
    WriteBytes(path, kWrittenForm);
    // A share mode of 0 makes other attempts to open the file fail until the handle is closed.
    HANDLE locked = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, locked);
    ConfigFile config;
    EXPECT_FALSE(config.Load(path));
    // Closed before Save, so that the refusal below comes from the remembered load failure and not
    // from the lock.
    CloseHandle(locked);
    EXPECT_TRUE(config.LoadFailedExisting());
    EXPECT_EQ(ConfigFile::UnreadableFile, config.GetLoadStatus());

    config.Set("Shogi Setting", "Level", "9");
    EXPECT_FALSE(config.Save(path));
    EXPECT_EQ(kWrittenForm, ReadBytes(path));
    // The bar applies to the path that failed to load; the same model may be saved elsewhere.
    EXPECT_TRUE(config.Save(dir.File("other.txt")));

    // Once the file has been read whole it may be written again.
    ASSERT_TRUE(config.Load(path));
    EXPECT_FALSE(config.LoadFailedExisting());
    config.Set("Shogi Setting", "Level", "9");
    EXPECT_TRUE(config.Save(path));
}

TEST_F(ConfigFileTest, DirectoryInPlaceOfTheFileIsUnreadable) {
    ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr));
    ConfigFile config;
    EXPECT_FALSE(config.Load(path));
    // A directory counts as something that exists, so the status is not Missing, and Save must
    // neither replace it nor leave a temporary file beside it.
    EXPECT_TRUE(config.LoadFailedExisting());
    config.Set("S", "k", "v");
    EXPECT_FALSE(config.Save(path));
    EXPECT_FALSE(Exists(path + ".tmp"));
    EXPECT_NE(0u, GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace
