// The report of a fatal error as the operator and the shop meet it: the
// "Program Error" box, error.log with its "Called from" lines, exit code 1.
#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <fstream>
#include <sstream>

#include "app/fatal_error.h"
#include "forms/controls.h"
#include "store/action_unit.h"
#include "store/table.h"
#include "tests/forms/forms_fixture.h"

namespace qor::app {
namespace {

std::string readFile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A fresh program with the program's own fatal-error report.
class FatalErrorTest : public forms::testing::FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        installFatalErrorReport(*program);
    }
};

TEST_F(FatalErrorTest, FatalErrorIsLoggedAndEndsTheProgramWithExitCode1)
{
    auto w = program->gui.defineWindow({"customers", "", 0, 0, 300, 200});
    w.button("Addcust", {10, 10}, "Add", {[this] { program->gui.valueByName("customers", "custname"); }, "ADDCUST"});
    w.end();
    std::string boxTitle;
    std::string boxText;
    bool after = false;
    later([&] { static_cast<QAbstractButton*>(program->gui.control("customers", "Addcust").widget)->click(); });
    // The box shows up inside the click; answer it from the next idle moment.
    QTimer::singleShot(50, [&] {
        ASSERT_FALSE(program->gui.openBoxes().empty());
        QMessageBox* box = program->gui.openBoxes().back();
        boxTitle = box->windowTitle().toStdString();
        boxText = box->text().toStdString();
        box->button(QMessageBox::Ok)->click();
    });
    program->gui.runProgram("MAIN", [&] {
        program->gui.activate("customers");
        after = true;
    });
    EXPECT_FALSE(after);
    EXPECT_TRUE(program->gui.ending());
    EXPECT_EQ(program->gui.exitCode(), 1);
    EXPECT_EQ(boxTitle, "Program Error");
    EXPECT_EQ(boxText, "Control: custname Of customers Not defined. Program Terminated");
    const std::string log = readFile(folder / "error.log");
    EXPECT_NE(log.find("Control: custname Of customers Not defined. Program Terminated\n"
                       "Called from ADDCUST\nCalled from MAIN\n"),
              std::string::npos)
        << log;
}

// A fatal error in the middle of an action (here a programming error, no
// failed write): what the action changed so far is dropped whole, not
// written by the closing of the tables; what earlier actions committed stays.
TEST_F(FatalErrorTest, AFatalErrorMidActionRecordsNothingOfIt)
{
    store::Table::create(folder / "t.dbf", store::MemoKind::None, {{"NAME", store::FieldType::Character, 10, 0}});
    auto w = program->gui.defineWindow({"customers", "", 0, 0, 300, 200});
    auto add = [this](const char* name) {
        program->areas.DBAPPEND();
        program->areas.assignOfCurrent("NAME", Value(std::string(name)));
    };
    w.button("Keep", {10, 10}, "Keep",
             {[&] {
                  store::ActionUnit unit(program->areas);
                  add("kept");
                  unit.commit();
              },
              "KEEP"});
    w.button("Addcust", {10, 50}, "Add",
             {[&] {
                  add("dropped");
                  program->gui.valueByName("customers", "custname");
              },
              "ADDCUST"});
    w.end();
    later([&] { static_cast<QAbstractButton*>(program->gui.control("customers", "Keep").widget)->click(); });
    QTimer::singleShot(
        20, [&] { static_cast<QAbstractButton*>(program->gui.control("customers", "Addcust").widget)->click(); });
    // The "Program Error" box answered whenever it is up.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (!program->gui.openBoxes().empty())
            program->gui.openBoxes().back()->button(QMessageBox::Ok)->click();
    });
    answer.start(10);
    program->gui.runProgram("MAIN", [&] {
        ASSERT_TRUE(program->areas.DBUSEAREA("t"));
        program->gui.activate("customers");
    });
    EXPECT_EQ(program->gui.exitCode(), 1);
    program.reset();
    const std::unique_ptr<store::Table> table = store::Table::open(folder / "t.dbf", "t.dbf");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->recordCount(), 1);
    EXPECT_EQ(table->record(1).substr(1, 4), "kept");
}

}  // namespace
}  // namespace qor::app
