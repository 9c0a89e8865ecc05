// The shop's settings file: what the reader takes and refuses (naming the
// file and line), the environment's precedence over it, and set() keeping
// every other line of the owner's file.
#include "output/shop_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "tests/output/temp_folder.h"

namespace qor::output {
namespace {

using testing::filesIn;
using testing::readFile;
using testing::TempFolder;

// Binary mode keeps CR LF as given. The file is replaced whole, and the unnamed stream closes it
// before the next statement can read it.
void writeFile(const std::filesystem::path& file, std::string_view text)
{
    std::ofstream(file, std::ios::binary) << text;
}

TEST(ShopSettings, AFileAsOwnersWriteItIsRead)
{
    // A byte-order mark and CR LF from a Windows editor, names in any case,
    // blanks around everything, comments of both kinds, a section twice.
    const ShopSettings s = ShopSettings::parse(
        "\xEF\xBB\xBF; the shop's settings\r\n"
        "[Printers]\r\n"
        "  LPT1=|lp -d office  \r\n"
        "\r\n"
        "# the counter\r\n"
        "lpt2 = |lp -d receipts -o raw\r\n"
        "[ backup ]\r\n"
        "folder = /media/owner/STICK = 2\r\n"
        "[printers]\r\n"
        "com1 =\r\n"
        "[backup]\r\n"
        "keep = 14",
        "qor.ini");
    // The blanks at both ends of the value are dropped; those inside stay.
    EXPECT_EQ(s.get("printers.lpt1"), "|lp -d office");
    EXPECT_EQ(s.get("printers.lpt2"), "|lp -d receipts -o raw");
    // The line splits at its first "="; the second one belongs to the value.
    EXPECT_EQ(s.get("backup.folder"), "/media/owner/STICK = 2");
    // Read although the last line has no line end.
    EXPECT_EQ(s.get("backup.keep"), "14");
    EXPECT_EQ(s.get("printers.com1"), std::nullopt);  // empty is unset
    EXPECT_EQ(s.get("printers.lpt3"), std::nullopt);
}

TEST(ShopSettings, AMalformedLineIsRefusedNamingTheFileAndLine)
{
    struct Case {
        const char* text;
        const char* error;
    };
    // Line numbers start at 1 and count blank lines and comments too. In the last case a control
    // character other than a line feed gets the line-break message as well.
    const Case cases[] = {
        {"[printers]\nlpt2 |lp -d receipts\n",
         "/shop/qor.ini, line 2: \"lpt2 |lp -d receipts\" is not a setting; a line is \"[section]\", \"key = value\" "
         "or a comment beginning with \";\""},
        {"lpt2 = |lp\n", "/shop/qor.ini, line 1: the setting \"lpt2 = |lp\" comes before any [printers] or [backup]"},
        {"\n[printer]\n", "/shop/qor.ini, line 2: there is no section [printer]"},
        {"[printers]\nlpt4 = x\n", "/shop/qor.ini, line 2: there is no setting \"printers.lpt4\""},
        {"[backup]\nfodler = /media\n", "/shop/qor.ini, line 2: there is no setting \"backup.fodler\""},
        {"[printers]\nlpt2 = a\n;\nLPT2 = b\n",
         "/shop/qor.ini, line 4: printers.lpt2 is given twice (first on line 2)"},
        {"[printers]\nlpt2 = |  \n", "line 2: printers.lpt2 is \"|\": no command after \"|\""},
        {"[backup]\nkeep = 0\n", "line 2: backup.keep is \"0\": it must be a whole number from 1 to 9999"},
        {"[backup]\nkeep = 14 nights\n", "backup.keep is \"14 nights\""},
        {"[backup]\nkeep = -3\n", "backup.keep is \"-3\""},
        {"[backup]\nkeep = 10000\n", "backup.keep is \"10000\""},
        {"[backup]\nfolder = media/stick\n",
         "line 2: backup.folder is \"media/stick\": it must be a whole folder path"},
        {"[backup]\nfolder = /media/\x01stick\n", "line 2: the value of backup.folder holds a line break"},
    };
    for (const Case& c : cases) {
        try {
            ShopSettings::parse(c.text, "/shop/qor.ini");
            // ADD_FAILURE lets the remaining cases run, where FAIL would leave the test.
            ADD_FAILURE() << "taken: " << c.text;
        } catch (const SettingsError& e) {
            // A search, not a comparison, so a case may quote just the part of the message it is
            // about.
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

TEST(ShopSettings, TheEnvironmentHoldsFirstAndTheFileFillsIn)
{
    TempFolder folder;
    // No file: nothing set, so the printers keep their default.
    EXPECT_EQ(ShopSettings::read(folder.path()).get("printers.lpt2"), std::nullopt);

    writeFile(folder / "qor.ini", "[printers]\nlpt1 = office-jobs\nlpt2 = |lp -d receipts -o raw\n");
    const ShopSettings settings = ShopSettings::read(folder.path());
    // A value from the environment wins unless it is empty; here the file supplies QOR_LPT1, and a
    // name absent from both stays unset.
    const Environment fromFile = environmentWithSettings(Environment::fixed({{"QOR_LPT1", ""}}), settings);
    EXPECT_EQ(fromFile.get("QOR_LPT1"), "office-jobs");  // set but empty counts as unset
    EXPECT_EQ(fromFile.get("QOR_LPT2"), "|lp -d receipts -o raw");
    EXPECT_EQ(fromFile.get("QOR_LPT3"), std::nullopt);

    // Variables that the settings file does not hold, such as QOR_DRIVE_C, pass through unchanged.
    const Environment overridden =
        environmentWithSettings(Environment::fixed({{"QOR_LPT2", "|cat > job"}, {"QOR_DRIVE_C", "/c"}}), settings);
    EXPECT_EQ(overridden.get("QOR_LPT2"), "|cat > job");
    EXPECT_EQ(overridden.get("QOR_DRIVE_C"), "/c");

    writeFile(folder / "qor.ini", "[printers]\nlpt2 = \n[printers]\nlpt2 = x\n");
    try {
        // This form takes the folder and reads the settings itself, so a malformed file stops it.
        environmentWithSettings(folder.path());
        FAIL() << "a key given twice was taken";
    } catch (const SettingsError& e) {
        EXPECT_EQ(std::string(e.what()),
                  (folder / "qor.ini").string() + ", line 4: printers.lpt2 is given twice (first on line 2)");
    }
}

TEST(ShopSettings, SettingOneKeyKeepsEveryOtherLine)
{
    TempFolder folder;
    // The capitals, trailing blanks, comments and blank line would show up in the comparison below
    // if set() rewrote the file from parsed values.
    const std::string owners =
        "; set up by the owner\n"
        "[printers]\n"
        "# the office printer\n"
        "LPT1 = |lp -d office   \n"
        "lpt2 = printer-jobs\n"
        "\n"
        "[backup]\n"
        "keep = 7\n";
    writeFile(folder / "qor.ini", owners);
    ::chmod((folder / "qor.ini").c_str(), 0640);

    // A key that is present is replaced on its own line; a new one goes to the end of its section.
    // So lpt3 lands after lpt2, ahead of the blank line, and folder after keep. Key names match in
    // either case, and Backup.Keep leaves the line spelled keep.
    ShopSettings::set(folder.path(), "printers.lpt2", "|lp -d receipts -o raw");
    ShopSettings::set(folder.path(), "backup.folder", "/media/owner/STICK");
    ShopSettings::set(folder.path(), "Backup.Keep", "14");
    ShopSettings::set(folder.path(), "printers.lpt3", "labels");
    EXPECT_EQ(readFile(folder / "qor.ini"),
              "; set up by the owner\n"
              "[printers]\n"
              "# the office printer\n"
              "LPT1 = |lp -d office   \n"
              "lpt2 = |lp -d receipts -o raw\n"
              "lpt3 = labels\n"
              "\n"
              "[backup]\n"
              "keep = 14\n"
              "folder = /media/owner/STICK\n");
    // An empty value removes the key.
    ShopSettings::set(folder.path(), "printers.lpt3", "");
    EXPECT_EQ(ShopSettings::read(folder.path()).get("printers.lpt3"), std::nullopt);
    // The word struct is needed because a function named stat hides the type of the same name.
    struct stat st {};
    // ASSERT stops here on failure, since st would hold no file data for the mode check.
    ASSERT_EQ(::stat((folder / "qor.ini").c_str(), &st), 0);
    // The mask drops the file-type bits and leaves the permissions that chmod set.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(filesIn(folder.path()), std::set<std::string>{"qor.ini"});  // nothing left beside it
}

TEST(ShopSettings, SettingMakesTheFileAndItsSection)
{
    TempFolder folder;
    ShopSettings::set(folder.path(), "backup.folder", "/media/owner/STICK");
    EXPECT_EQ(readFile(folder / "qor.ini"), "[backup]\nfolder = /media/owner/STICK\n");
    ShopSettings::set(folder.path(), "printers.lpt2", "|lp -d receipts");
    // A new section goes to the end of the file, set off by a blank line.
    EXPECT_EQ(readFile(folder / "qor.ini"),
              "[backup]\nfolder = /media/owner/STICK\n\n[printers]\nlpt2 = |lp -d receipts\n");

    // CR LF files stay CR LF.
    writeFile(folder / "qor.ini", "[backup]\r\nkeep = 3\r\n");
    ShopSettings::set(folder.path(), "backup.keep", "4");
    EXPECT_EQ(readFile(folder / "qor.ini"), "[backup]\r\nkeep = 4\r\n");
}

TEST(ShopSettings, ARefusedSettingLeavesTheFileAsItWas)
{
    TempFolder folder;
    struct Case {
        const char* file;
        const char* key;
        const char* value;
        const char* error;
    };
    const Case cases[] = {
        {"[backup]\nkeep = 7\n", "backup.keep", "seven", "backup.keep is \"seven\""},
        {"[backup]\nkeep = 7\n", "printers.lpt9", "x", "there is no setting \"printers.lpt9\""},
        {"[backup]\nkeep = 7\n", "backup.folder", "/media\nkeep = 1", "holds a line break"},
        {"[backup]\nkeep 7\n", "backup.keep", "3", "qor.ini, line 2:"},
    };
    for (const Case& c : cases) {
        writeFile(folder / "qor.ini", c.file);
        try {
            ShopSettings::set(folder.path(), c.key, c.value);
            ADD_FAILURE() << c.key << " = " << c.value << " taken";
        } catch (const SettingsError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
        EXPECT_EQ(readFile(folder / "qor.ini"), c.file);
        // A refused set() leaves no helper file in the folder either.
        EXPECT_EQ(filesIn(folder.path()), std::set<std::string>{"qor.ini"});
    }
    try {
        // set() creates a missing settings file, but not the folder around it.
        ShopSettings::set(folder / "nowhere", "backup.keep", "3");
        FAIL() << "a missing folder was taken";
    } catch (const SettingsError& e) {
        EXPECT_EQ(std::string(e.what()), (folder / "nowhere").string() + ": no such folder");
    }
}

}  // namespace
}  // namespace qor::output
