// The script player against a window defined here: typing through the
// filters, grid rows and in-place edits, keys, message boxes, and the exit
// codes of a failed line.
#include <gtest/gtest.h>
#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "app/script_player.h"
#include "forms/program.h"
#include "forms/window_definition.h"
#include "store/work_area.h"
#include "store/work_areas.h"

namespace qor::app {
namespace {

// Gives each test its own sample shop folder, made by the command-line tool named in QORTOOL, with
// a Program over it. play() depends on what SetUp() leaves behind, because the grid it defines
// reads the work area with the alias "customers".
class ScriptPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process number and the test's name together keep test programs that run at the same
        // time out of each other's folders.
        folder =
            std::filesystem::temp_directory_path() / ("qor_player_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        const std::string init = std::string(QORTOOL) + " init " + folder.string() + " --sample >/dev/null";
        ASSERT_EQ(std::system(init.c_str()), 0);
        program = std::make_unique<forms::Program>(folder, Clock(), output::Environment::fixed({}));
        // The date expected below, "09/25/2017", has a four-digit year, so the century has to be
        // on before the window shows any date.
        program->output.SETCENTURY(Value(true));
        // DBUSEAREA opens into the selected area, so area 3 is chosen first; customers() and the
        // check for closed tables both look there.
        program->areas.DBSELECTAREA(3);
        ASSERT_TRUE(program->areas.DBUSEAREA("customers.dbf"));
    }
    void TearDown() override
    {
        // The program goes before its folder, so closing its tables still finds their files in
        // place.
        program.reset();
        std::filesystem::remove_all(folder);
    }

    // Plays `lines` over the window "testform" and returns the exit code.
    int play(std::vector<std::string> lines)
    {
        forms::Program& p = *program;
        // The names given here are the ones the script lines use. A line that names another
        // control or window, such as NoSuchButton, has to fail.
        auto w = p.gui.defineWindow({"testform", "", 0, 0, 700, 500});
        w.textBox("custname", {10, 10, 200, 20});
        w.numericBox("qty", {10, 40, 60, 20});
        w.datePicker("dateentry", {10, 70, 120, 24});
        w.richEdit("memo", {10, 100, 200, 60});
        w.button("Addcust", {10, 170}, "Add Customer",
                 {[&p] { p.gui.MSGINFO(Value("New Customer Added!!")); }, "ADDCUST"});
        w.browse("Browse_3", {250, 10, 400, 300},
                 {.headers = {"Name", "Street", "City"},
                  .widths = {150, 150, 100},
                  .fields = {"Name", "Street", "City"},
                  .workArea = "customers",
                  .allowEdit = true,
                  .allowDelete = true});
        w.end();
        // The player is started before runProgram(), which comes back only when the program ends.
        // Its lines therefore play while the window is up, and the exit code is read after the
        // last of them.
        ScriptPlayer player(p, std::move(lines), folder);
        player.start();
        p.gui.runProgram("TEST", [&p] { p.gui.activate("testform"); });
        return p.gui.exitCode();
    }
    store::WorkArea& customers() { return program->areas.area(3); }

    std::filesystem::path folder;
    std::unique_ptr<forms::Program> program;
};

TEST_F(ScriptPlayerTest, PlaysAnOperatorsActions)
{
    // Read before play(), because the run closes the tables and the grid's work area is gone
    // afterwards.
    const std::string firstName = customers().getAt(1, 0).text();
    // The filter case: of "1.2.3a" the numeric box keeps the first point and drops the second
    // point and the letter, which leaves "1.23". In the memo lines the doubled backslash puts a
    // backslash and an n into the script line, not a line break.
    const int code = play({
        "# typing goes through the filters",
        "type testform custname \"Smith\"",
        "expect testform custname \"Smith\"",
        "type testform qty \"1.2.3a\"",
        "expect testform qty \"1.23\"",
        "pick testform dateentry 2017-09-25",
        "expect testform dateentry \"09/25/2017\"",
        "type testform memo \"line one\\nline two\"",
        "expect testform memo \"line one\\nline two\"",
        "click testform Addcust",
        "expect-message \"New Customer Added!!\"",
        "ok",
        "row testform Browse_3 2",
        "expect testform Browse_3 \"2\"",
        "edit testform Browse_3 1 City \"Springfield\"",
        "expect-cell testform Browse_3 1 city \"Springfield\"",
        "key testform Browse_3 Delete",
        "expect-message \"Are you sure ?\"",
        "yes",
        "expect-open testform",
        "close testform",
        "expect-closed testform",
    });
    EXPECT_EQ(code, 0);
    program.reset();  // the run closed the tables; read what reached the file
    store::WorkAreas areas(folder);
    ASSERT_TRUE(areas.DBUSEAREA("customers.dbf"));
    // The field's text can carry trailing blanks, so only the 11 letters of "Springfield" are
    // compared. City is field 2 counted from 0, and the name in field 0 must be untouched by the
    // edit.
    EXPECT_EQ(areas.current().getAt(1, 2).text().substr(0, 11), "Springfield");
    EXPECT_EQ(areas.current().getAt(1, 0).text(), firstName);
    EXPECT_TRUE(areas.current().deletedAt(1));  // the edit left the highlight on row 1
}

TEST_F(ScriptPlayerTest, AFailedLineEndsTheRunWithExitCode2)
{
    struct Case {
        const char* line;
    } cases[] = {
        {"expect testform custname \"Jones\""},
        {"click testform NoSuchButton"},
        {"type customers custname \"x\""},
        {"click testform \"unclosed"},
        {"fly testform"},
        {"ok"},
        {"row testform Browse_3 999"},
        // too few or too many words for the command, an optional one past the last
        {"click testform"},
        {"ok now"},
        {"menu"},
        {"menu \"Files\" \"Customers\" \"more\""},
        {"wait soon"},
        // a line that must never be reached while the program runs
        {"expect-ended"},
        {"expect-menu \"Files\""},
    };
    for (const Case& c : cases) {
        // A failed line ends the program and closes its tables, so each case needs a new folder
        // and Program. The first pass throws away the pair the fixture had just made.
        TearDown();
        SetUp();
        // The second line is valid for this window, so the 2 must come from the first line.
        EXPECT_EQ(play({c.line, "type testform custname \"not reached\""}), 2) << c.line;
        EXPECT_FALSE(program->areas.area(3).isUsed()) << "tables closed after " << c.line;
    }
}

}  // namespace
}  // namespace qor::app
