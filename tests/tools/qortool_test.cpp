// qortool as a shell user meets it: its output, error lines and exit codes.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "store/table_format.h"
#include "store/table_layouts.h"
#include "store_fixture.h"
#include "tests/support/run_command.h"

namespace qor::store::testing {
namespace {

using Outcome = qor::testing::CommandOutcome;

// Runs qortool (after `prefix`, e.g. "timeout 5 "; `prefix` alone when
// `builtTool` is false) with its standard error in a file.
Outcome qortool(const std::string& arguments, const std::filesystem::path& folder, const std::string& prefix = "",
                bool builtTool = true)
{
    const std::filesystem::path errFile = folder / "stderr.txt";
    // The result is one shell line: prefix, tool, arguments, redirection. Nothing is quoted here,
    // so an argument with spaces must bring its own quotes. The redirection empties stderr.txt at
    // each run, so no error line of an earlier run is left in it.
    const std::string command = prefix + (builtTool ? std::string(QOR_BINARY_DIR) + "/tools/qortool " : "") +
                                arguments + " 2>" + errFile.string();
    return qor::testing::runCommand(command, errFile);
}

class Qortool : public StoreTest {};

// Covers each field type twice, once filled and once blank: the first record gets a value in every
// field, the second is appended, left as it is and marked deleted.
TEST_F(Qortool, DumpWritesEveryRecordAsCsv)
{
    makeTable("t.dbf", {C("NAME", 8), N("AMT", 8, 2), N("CNT", 4, 0), D("DAY"), L("OK"), M("NOTE")}, MemoKind::Fpt);
    ASSERT_TRUE(store->DBUSEAREA("t"));
    store->DBAPPEND();
    store->assignOfCurrent("NAME", std::string("Smith, J"));
    store->assignOfCurrent("AMT", Value(Number::decimal(-12.5, 2)));
    store->assignOfCurrent("CNT", Value(Number::whole(7)));
    store->assignOfCurrent("DAY", Value(Date::fromParts(2017, 9, 25)));
    store->assignOfCurrent("OK", Value(true));
    store->assignOfCurrent("NOTE", std::string("say \"hi\"\r\nline two"));
    store->DBAPPEND();
    store->DBDELETE();
    // The table must be closed before the tool runs, since qortool answers a table that is open in
    // the program with exit code 3 instead of reading it.
    store->closeAll();
    const Outcome o = qortool("dump " + (folder / "t.dbf").string(), folder.path());
    EXPECT_EQ(o.exitCode, 0) << o.err;
    // The first column is empty for a live record and * for a deleted one. Character fields keep
    // their padding, so the blank NAME is eight spaces, while a blank number, date or memo gives
    // nothing and a blank logical gives F. The comma in NAME and the quotes and line break in NOTE
    // force quoting, with inner quotes doubled; the memo's CR LF stays as stored, though rows end
    // in LF alone.
    EXPECT_EQ(o.out,
              "_deleted,NAME,AMT,CNT,DAY,OK,NOTE\n"
              ",\"Smith, J\",-12.50,7,20170925,T,\"say \"\"hi\"\"\r\nline two\"\n"
              "*,        ,,,,F,\n");
}

TEST_F(Qortool, DumpOfADamagedOrMissingTablePrintsTheStoreError)
{
    // Three bytes are far fewer than the 32 a dBASE header begins with, so no field list can be
    // read from this file.
    writeFile(folder / "bad.dbf", std::string("\x03\x01\x02", 3));
    struct Case {
        const char* file;
        const char* line;
    } cases[] = {
        {"bad.dbf", "Error DBFNTX/1012  Corruption detected: bad.dbf\n"},
        {"none.dbf", "Error DBFNTX/1001  Open error: none.dbf: no such file or folder\n"},
    };
    for (const auto& c : cases) {
        const Outcome o = qortool("dump " + (folder / c.file).string(), folder.path());
        EXPECT_EQ(o.exitCode, 1);
        EXPECT_EQ(o.err, c.line);
        // Not even the line of column names may come out when the table cannot be opened.
        EXPECT_EQ(o.out, "");
    }
}

TEST_F(Qortool, CheckTellsSoundFromDamaged)
{
    makeTable("t.dbf", {C("NAME", 8), N("AMT", 8, 2)});
    ASSERT_TRUE(store->DBUSEAREA("t"));
    store->DBAPPEND();
    store->assignOfCurrent("AMT", Value(Number::decimal(1, 2)));
    store->closeAll();
    // The untouched table has to pass first, so that the failure below can come from nothing but
    // the overwritten bytes.
    EXPECT_EQ(qortool("check " + (folder / "t.dbf").string(), folder.path()).exitCode, 0);
    std::string bytes = readFile(folder / "t.dbf");
    // The offset is that of AMT in record 1: 32 bytes of header, two field descriptors of 32, the
    // header's end byte, the deletion mark and the 8 bytes of NAME, so 32 + 64 + 1 + 1 + 8 = 106.
    // Exactly 8 bytes are exchanged, which keeps the file's length and the rest of the layout.
    bytes.replace(32 + 2 * 32 + 1 + 1 + 8, 8, "12x45abc");
    writeFile(folder / "t.dbf", bytes);
    const Outcome o = qortool("check " + (folder / "t.dbf").string(), folder.path());
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.err, "t.dbf: record 1 field AMT: not a number\n");
}

TEST_F(Qortool, DumpDecodesWindows1252TextIntoUtf8)
{
    makeTable("t.dbf", {C("NAME", 12), M("NOTE")}, MemoKind::Dbt);
    ASSERT_TRUE(store->DBUSEAREA("t"));
    store->DBAPPEND();
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, \x80
    // and the 5 would be read as one escape. The text is 8 bytes long, so the 12-wide field adds 4
    // blanks.
    store->assignOfCurrent("NAME", std::string("Caf\xe9 \x80"
                                               "5\x81"));  // the euro sign; an undefined byte
    // Split for the same reason, as the D of the name is a hex digit too. The comma makes the dump
    // quote this memo.
    store->assignOfCurrent("NOTE", std::string("\x93"
                                               "Dvo\xf8\xe1k\x94, \x85"));
    store->closeAll();
    const Outcome o = qortool("dump " + (folder / "t.dbf").string(), folder.path());
    EXPECT_EQ(o.exitCode, 0) << o.err;
    // The padding is counted in stored bytes, not in UTF-8 ones: 8 bytes of text and 4 blanks,
    // although the accented letter and the euro sign take more bytes after decoding. The undefined
    // byte 0x81 comes out as the code point of the same number, U+0081.
    EXPECT_EQ(o.out,
              "_deleted,NAME,NOTE\n"
              ",Caf\u00e9 \u20ac5\u0081    ,\"\u201cDvo\u00f8\u00e1k\u201d, \u2026\"\n");
}

// Each case writes its text straight into the file, past the store's own number formatting, and
// then lets check judge it. Forms a C number parser would accept, such as 1e+300 or inf, must be
// refused with a longer message than plain nonsense gets.
TEST_F(Qortool, CheckFlagsNumbersNoDbaseFieldHolds)
{
    struct Case {
        const char* stored;  // 8 wide
        // Empty for a value that check must accept; a wholly blank number is one of these.
        // Otherwise it is what follows the field name in the error line.
        const char* problem;
    } cases[] = {
        {"   12.50", ""},
        {"   -3.00", ""},
        {"     .50", ""},
        {"        ", ""},
        {"  1e+300", "not a number (\"1e+300\": exponent, infinity and NaN forms are no dBASE number)"},
        {"   -1E05", "not a number (\"-1E05\": exponent, infinity and NaN forms are no dBASE number)"},
        {"     inf", "not a number (\"inf\": exponent, infinity and NaN forms are no dBASE number)"},
        {"     NaN", "not a number (\"NaN\": exponent, infinity and NaN forms are no dBASE number)"},
        {"  0x1.8p", "not a number"},
        {"  12..50", "not a number"},
        {"********", "not a number"},
    };
    makeTable("t.dbf", {N("AMT", 8, 2)});
    ASSERT_TRUE(store->DBUSEAREA("t"));
    store->DBAPPEND();
    store->closeAll();
    // Each case starts again from this copy, so the damage of one never reaches the next.
    const std::string blank = readFile(folder / "t.dbf");
    for (const Case& c : cases) {
        std::string bytes = blank;
        // AMT of record 1 starts at 32 + 32 + 1 + 1 = 66: header, one field descriptor, end byte,
        // deletion mark. The whole of c.stored is inserted for 8 bytes, so a text of another
        // length would change the file's size.
        bytes.replace(32 + 32 + 1 + 1, 8, c.stored);
        writeFile(folder / "t.dbf", bytes);
        const Outcome o = qortool("check " + (folder / "t.dbf").string(), folder.path());
        if (*c.problem == '\0') {
            EXPECT_EQ(o.exitCode, 0) << c.stored;
            EXPECT_EQ(o.out, "t.dbf: sound, 1 records\n");
        } else {
            EXPECT_EQ(o.exitCode, 1) << c.stored;
            EXPECT_EQ(o.err, std::string("t.dbf: record 1 field AMT: ") + c.problem + "\n");
        }
    }
}

// A damaged field of the second record: the first record is dumped whole,
// nothing of the second, and the error names the field.
TEST_F(Qortool, DumpStopsBeforeARecordWithADamagedField)
{
    struct Case {
        std::size_t at;  // offset in the record (after its deletion mark)
        const char* stored;
        const char* why;
    } cases[] = {
        {0, "  12..50", "field AMT is not a number"},
        {8, "20171345", "field DAY is not a date"},
        {16, "X", "field OK is not a logical"},
    };
    makeTable("t.dbf", {N("AMT", 8, 2), D("DAY"), L("OK")});
    ASSERT_TRUE(store->DBUSEAREA("t"));
    // Two equal records, so that the first can show what a sound one looks like in the dump while
    // the second is damaged.
    for (int i = 0; i < 2; ++i) {
        store->DBAPPEND();
        store->assignOfCurrent("AMT", Value(Number::decimal(1.5, 2)));
        store->assignOfCurrent("DAY", Value(Date::fromParts(2017, 9, 25)));
        store->assignOfCurrent("OK", Value(true));
    }
    store->closeAll();
    const std::string sound = readFile(folder / "t.dbf");
    // A record is 1 + 8 + 8 + 1 = 18 bytes, and the first starts at 32 + 96 + 1 = 129. The second
    // therefore starts at 147, and its fields, after the deletion mark, at 148; c.at counts from
    // there, so DAY is at 156 and OK at 164.
    const std::size_t second = 32 + 3 * 32 + 1 + 18 + 1;
    for (const Case& c : cases) {
        std::string bytes = sound;
        // The replaced length is that of the new text, so the file keeps its size whether 8 bytes
        // change or just the one of OK.
        bytes.replace(second + c.at, std::strlen(c.stored), c.stored);
        writeFile(folder / "t.dbf", bytes);
        const Outcome o = qortool("dump " + (folder / "t.dbf").string(), folder.path());
        EXPECT_EQ(o.exitCode, 1) << c.why;
        EXPECT_EQ(o.out, "_deleted,AMT,DAY,OK\n,1.50,20170925,T\n") << c.why;
        EXPECT_EQ(o.err, std::string("t.dbf: record 2 is damaged (") + c.why +
                             "); the dump stops there: qortool check " + (folder / "t.dbf").string() +
                             " lists the damage\n");
    }
}

// Each at once (a hang is ended by `timeout` and fails), one line, its own
// exit code: 1 for what cannot be read, 3 for a table the program has open.
TEST_F(Qortool, WhatCannotBeReadIsToldAtOnce)
{
    makeTable("t.dbf", {C("NAME", 8)});
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a tool
    // that opened it without looking first would hang.
    ASSERT_EQ(::mkfifo((folder / "fifo.dbf").c_str(), 0644), 0);
    std::filesystem::create_directory(folder / "folder.dbf");
    ASSERT_TRUE(store->DBUSEAREA("t"));  // the program has it open
    struct Case {
        const char* file;
        int exitCode;
        const char* line;
    } cases[] = {
        {"fifo.dbf", 1, "Error DBFNTX/1001  Open error: fifo.dbf: not a file (a FIFO or a device)"},
        {"folder.dbf", 1, "Error DBFNTX/1001  Open error: folder.dbf: it is a folder"},
        {"t.dbf", 3, "t.dbf: in use (open in the program); close it there and try again"},
    };
    for (const Case& c : cases) {
        for (const char* command : {"dump", "check"}) {
            // A run that timeout has to end gives exit code 124, which matches none of the
            // expected codes, so a hang fails the test rather than blocking it.
            const Outcome o =
                qortool(std::string(command) + " " + (folder / c.file).string(), folder.path(), "timeout 5 ");
            EXPECT_EQ(o.exitCode, c.exitCode) << command << " " << c.file;
            EXPECT_EQ(o.err, std::string(c.line) + "\n") << command << " " << c.file;
            EXPECT_EQ(o.out, "") << command << " " << c.file;
        }
    }
}

// A user who may read the table but not write it (here: nobody, the files
// root's) inspects it all the same; nothing is written.
TEST_F(Qortool, AReadOnlyTableIsReadByAUserWithoutWriteRights)
{
    // Changing to another user id takes root's rights. Running the tool as root would prove
    // nothing, because permission bits do not hold root back.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run qortool as another user";
    makeTable("t.dbf", {C("NAME", 8), M("NOTE")}, MemoKind::Dbt);
    ASSERT_TRUE(store->DBUSEAREA("t"));
    store->DBAPPEND();
    store->assignOfCurrent("NAME", std::string("Smith"));
    store->assignOfCurrent("NOTE", std::string("memo"));
    store->closeAll();
    // The binary beside the table, so the other user reaches both.
    std::filesystem::copy_file(std::string(QOR_BINARY_DIR) + "/tools/qortool", folder / "qortool");
    // Others need the search right on the folder to reach anything in it, and the read and execute
    // rights on the copied tool to start it.
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
    for (const char* file : {"t.dbf", "t.dbt"})
        std::filesystem::permissions(folder / file, std::filesystem::perms(0444));
    const std::string before = readFile(folder / "t.dbf");
    // timeout starts setpriv, which drops to user and group 65534 and then runs the copied tool.
    // The prefix already ends with that copy's path, so qortool() is called with builtTool false.
    // The shell opens stderr.txt before the user changes, so the folder need not be writable for
    // nobody.
    const std::string asNobody =
        "timeout 5 setpriv --reuid=65534 --regid=65534 --clear-groups " + (folder / "qortool").string() + " ";
    const Outcome dumped = qortool("dump " + (folder / "t.dbf").string(), folder.path(), asNobody, false);
    EXPECT_EQ(dumped.exitCode, 0) << dumped.err;
    EXPECT_EQ(dumped.out, "_deleted,NAME,NOTE\n,Smith   ,memo\n");
    const Outcome checked = qortool("check " + (folder / "t.dbf").string(), folder.path(), asNobody, false);
    EXPECT_EQ(checked.exitCode, 0) << checked.err;
    EXPECT_EQ(checked.out, "t.dbf: sound, 1 records\n");
    EXPECT_EQ(readFile(folder / "t.dbf"), before);
}

// A customer named like a formula must stay text when the CSV is opened in
// a spreadsheet; numbers, negative ones included, stay numbers; --raw
// gives every text as stored.
TEST_F(Qortool, DumpDefusesTextsASpreadsheetWouldRunAsFormulas)
{
    makeTable("t.dbf", {C("NAME", 24), N("AMT", 8, 2), M("NOTE")}, MemoKind::Dbt);
    ASSERT_TRUE(store->DBUSEAREA("t"));
    // The first six begin with the characters that are defused: = + - @, tab and carriage return.
    // "Smith" is the counterexample that must pass unchanged, and -12.5 shows that a leading minus
    // in a numeric field is left alone.
    const std::pair<const char*, double> rows[] = {
        {"=HYPERLINK(\"http://x\")", -12.5},
        {"+1 604 555 0100", 1},
        {"-2+3", 2},
        {"@SUM(A1)", 3},
        {"\tTab", 4},
        {"\rCR", 5},
        {"Smith", 6},
    };
    for (const auto& [name, amount] : rows) {
        store->DBAPPEND();
        store->assignOfCurrent("NAME", std::string(name));
        store->assignOfCurrent("AMT", Value(Number::decimal(amount, 2)));
        store->assignOfCurrent("NOTE", std::string(name));
    }
    store->closeAll();
    // A value as the CSV holds it: padded to the field's width (character
    // fields), then quoted when it holds a comma, quote or line break.
    const auto csv = [](std::string text, bool padded) {
        // 24 is the width of NAME in makeTable above and has to change with it; resize would cut a
        // longer text, and the longest here is 22 characters.
        if (padded)
            text.resize(24, ' ');
        if (text.find_first_of(",\"\r\n") == std::string::npos)
            return text;
        std::string quoted = "\"";
        for (char c : text)
            quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        return quoted + "\"";
    };
    std::string rawRows = "_deleted,NAME,AMT,NOTE\n";
    for (const auto& [name, amount] : rows) {
        char number[16];
        std::snprintf(number, sizeof number, "%.2f", amount);
        rawRows += "," + csv(name, true) + "," + number + "," + csv(name, false) + "\n";
    }
    const Outcome defused = qortool("dump " + (folder / "t.dbf").string(), folder.path());
    EXPECT_EQ(defused.exitCode, 0) << defused.err;
    const Outcome raw = qortool("dump " + (folder / "t.dbf").string() + " --raw", folder.path());
    EXPECT_EQ(raw.exitCode, 0) << raw.err;
    EXPECT_EQ(raw.out, rawRows);
    // The apostrophe comes before the stored text, which keeps its width.
    std::string expected = "_deleted,NAME,AMT,NOTE\n";
    for (const auto& [name, amount] : rows) {
        std::string stored = name;
        stored.resize(24, ' ');
        // The first character alone decides, so the plus inside "-2+3" plays no part.
        const bool formula = std::string("=+-@\t\r").find(name[0]) != std::string::npos;
        char number[16];
        std::snprintf(number, sizeof number, "%.2f", amount);
        const std::string memo = name;
        // The name is padded before the apostrophe goes in front, so a defused NAME is 25
        // characters: "-2+3" gives the apostrophe, 4 characters and 20 blanks. csv is told not to
        // pad, as it would cut that back to 24. The memo has no width and gets the apostrophe
        // alone.
        expected += "," + csv((formula ? "'" : "") + stored, false) + "," + number + "," +
                    csv((formula ? "'" : "") + memo, false) + "\n";
    }
    EXPECT_EQ(defused.out, expected);
}

// A table damaged throughout: a header counting 20 million records of 101
// bytes over a sparse file of zeros (2 GB). check lists a screenful of
// problems and how many more, and stops counting early; dump stops at the
// first damaged record with exit 1 instead of writing gigabytes.
TEST_F(Qortool, ATableDamagedThroughoutIsToldInAScreenfulAndDumpStopsAtTheFirstBadRecord)
{
    makeTable("big.dbf", {C("NAME", 100)});
    std::string header = readFile(folder / "big.dbf");
    const std::uint32_t records = 20'000'000;
    // Bytes 4 to 7 of the header hold the record count, lowest byte first: 20,000,000 is
    // 0x01312D00 and is stored as 00 2D 31 01.
    for (int i = 0; i < 4; ++i)
        header[4 + i] = static_cast<char>(records >> (8 * i) & 0xff);
    header.pop_back();  // the end-of-file mark
    writeFile(folder / "big.dbf", header);
    // A record is the deletion mark and 100 bytes of NAME, hence 101; the last byte stands where
    // the end-of-file mark would be. The added part reads as zeros, so every deletion mark is a
    // zero byte, neither blank nor *.
    std::filesystem::resize_file(folder / "big.dbf", header.size() + std::uint64_t{records} * 101 + 1);

    const Outcome checked = qortool("check " + (folder / "big.dbf").string(), folder.path(), "timeout 60 ");
    EXPECT_EQ(checked.exitCode, 1);
    std::vector<std::string> lines;
    // Collects the lines that end in a line feed; text after the last one would not be counted.
    for (std::size_t at = 0, end; (end = checked.err.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(checked.err.substr(at, end - at));
    // 20 problems and the closing line. This is an ASSERT because the checks below index up to
    // lines[20].
    ASSERT_EQ(lines.size(), 21u) << checked.err;
    EXPECT_EQ(lines[0], "big.dbf: record 1: deletion mark is neither blank nor *");
    EXPECT_EQ(lines[20], "big.dbf: and more than 20 more problems (the check stopped counting there)");

    const Outcome dumped = qortool("dump " + (folder / "big.dbf").string(), folder.path(), "timeout 60 ");
    EXPECT_EQ(dumped.exitCode, 1);
    EXPECT_EQ(dumped.out, "_deleted,NAME\n");
    EXPECT_EQ(dumped.err,
              "big.dbf: record 1 is damaged (its deletion mark is neither blank nor *); the dump stops "
              "there: qortool check " +
                  (folder / "big.dbf").string() + " lists the damage\n");
}

TEST_F(Qortool, InitMakesAWorkingFolderAndNeverOverwrites)
{
    const auto work = folder / "work";
    std::filesystem::create_directories(work);
    // Not a table at all, so any attempt of init to replace or complete it would show in the
    // comparison below.
    writeFile(work / "company.dbf", "not ours");
    const Outcome o = qortool("init " + work.string() + " --sample", folder.path());
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(readFile(work / "company.dbf"), "not ours");
    EXPECT_TRUE(std::filesystem::is_directory(work / "drive_c/QOR_APPS/Receipts"));
    EXPECT_TRUE(std::filesystem::is_directory(work / "drive_c/QOR_APPS/Reports"));
    WorkAreas shop(work);
    struct Table {
        int area;
        const char* file;
        bool filled;
    } tables[] = {{1, "appointments", true}, {3, "customers", true}, {4, "products", true},  {5, "services", true},
                  {6, "cartitems", false},   {7, "savecart", true},  {9, "servicerec", true}};
    // The expectation works both ways: the sample must fill the tables marked true and must leave
    // cartitems empty.
    for (const auto& t : tables) {
        shop.DBSELECTAREA(t.area);
        ASSERT_TRUE(shop.DBUSEAREA(t.file)) << t.file;
        EXPECT_EQ(shop.LASTREC() > 0, t.filled) << t.file;
    }
    shop.DBSELECTAREA(9);
    // The loop leaves servicerec open in area 9, and the note of its current record must contain a
    // CR LF line break.
    EXPECT_NE(shop.fieldOfCurrent("SERVNOTE").text().find("\r\n"), std::string::npos);
    shop.closeAll();
    // A second run keeps everything as it is.
    const std::string ledger = readFile(work / "savecart.dbf");
    EXPECT_EQ(qortool("init " + work.string() + " --sample", folder.path()).exitCode, 0);
    EXPECT_EQ(readFile(work / "savecart.dbf"), ledger);
}

TEST_F(Qortool, InitMarksNewTablesWindows1252AndGivesTheCompanyProfileOneBlankRecord)
{
    const auto work = folder / "plain";
    std::filesystem::create_directories(work);
    // An existing table keeps its header as it is, language driver 0 included.
    std::string existing = makeHeader(MemoKind::None, findLayout("customers")->fields);
    // With the driver byte zeroed and the end mark directly after the header, this is a table
    // without records whose byte 0 differs from what init writes into new ones.
    existing[kLanguageDriverOffset] = 0;
    existing.push_back(kEndOfFileMark);
    writeFile(work / "customers.dbf", existing);
    ASSERT_EQ(qortool("init " + work.string(), folder.path()).exitCode, 0);
    for (const TableLayout& layout : tableLayouts()) {
        const std::string header = readFile(work / layout.fileName).substr(0, 32);
        // customers.dbf was there before init ran and keeps its 0; each other layout's file is new
        // and must carry the Windows-1252 mark.
        const char expected = layout.table == "customers" ? 0 : kWindows1252Driver;
        EXPECT_EQ(header[kLanguageDriverOffset], expected) << layout.fileName;
    }
    WorkAreas shop(work);
    shop.DBSELECTAREA(8);
    ASSERT_TRUE(shop.DBUSEAREA("company"));
    EXPECT_EQ(shop.LASTREC(), 1);
    // COMPANY is 40 wide, and the one record init adds leaves it all blanks.
    EXPECT_EQ(shop.fieldOfCurrent("COMPANY").text(), std::string(40, ' '));
    shop.DBSELECTAREA(3);
    ASSERT_TRUE(shop.DBUSEAREA("customers"));
    EXPECT_EQ(shop.LASTREC(), 0);
}

}  // namespace
}  // namespace qor::store::testing
