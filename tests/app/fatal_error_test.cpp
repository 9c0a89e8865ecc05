// The report of a fatal error as the operator and the shop meet it: the
// "Program Error" box, error.log with its "Called from" lines, exit code 1.
#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <fstream>
#include <sstream>

#include "app/fatal_error.h"
#include "forms/controls.h"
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
    w.button("Addcust", {10, 10}, "Add", {[this] { program->gui.value("customers", "custname"); }, "ADDCUST"});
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

}  // namespace
}  // namespace qor::app
