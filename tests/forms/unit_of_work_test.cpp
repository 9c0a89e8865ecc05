// A rule's unit of work against the form layer: no box, notice window or
// activation may come between a rule's writes and its commit, and an action
// may not end with changes left uncommitted. Each case is an action of a
// running program (units required, as the program runs); the program must
// end with the programming error, and the table must hold nothing of the
// action (it is dropped whole, never committed in two pieces).
#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <cstdint>
#include <fstream>

#include "forms/controls.h"
#include "store/action_unit.h"
#include "store/table.h"
#include "tests/forms/forms_fixture.h"

namespace qor::forms::testing {
namespace {

class UnitOfWorkTest : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        store::Table::create(folder / "t.dbf", store::MemoKind::None, {{"NAME", store::FieldType::Character, 10, 0}});
        program->areas.requireUnits(true);
        failure.clear();
        program->gui.setFailureReport(
            [this](const std::string& message, const std::vector<std::string>&) { failure = message; });
    }
    void add(const char* name)
    {
        program->areas.DBAPPEND();
        program->areas.assignOfCurrent("NAME", Value(std::string(name)));
    }
    // Runs `rule` as the action of a button press in a running program;
    // boxes the rule shows are answered.
    void press(std::function<void()> rule)
    {
        auto w = program->gui.defineWindow({"shop", "", 0, 0, 300, 200});
        w.button("Go", {10, 10}, "Go", {std::move(rule), "RULE"});
        w.end();
        defineSimple("other");
        later([this] { static_cast<QAbstractButton*>(program->gui.control("shop", "Go").widget)->click(); });
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [this] {
            if (!program->gui.openBoxes().empty())
                program->gui.openBoxes().back()->button(QMessageBox::Ok)->click();
            else if (program->gui.isOpen("taskdone"))
                program->gui.release("taskdone");
        });
        answer.start(10);
        program->gui.runProgram("MAIN", [this] {
            ASSERT_TRUE(program->areas.DBUSEAREA("t"));
            program->gui.activate("shop");
        });
    }
    // The record count in the table file's header, as the disk has it now.
    std::uint32_t countInFile()
    {
        std::ifstream in(folder / "t.dbf", std::ios::binary);
        unsigned char header[8] = {};
        in.read(reinterpret_cast<char*>(header), sizeof header);
        return header[4] | header[5] << 8 | header[6] << 16 | static_cast<std::uint32_t>(header[7]) << 24;
    }
    // A fresh program over a fresh folder for the next case of a table.
    void nextCase()
    {
        TearDown();
        SetUp();
    }
    std::int64_t recordsOnDisk()
    {
        program.reset();
        const std::unique_ptr<store::Table> table = store::Table::open(folder / "t.dbf", "t.dbf");
        return table ? table->recordCount() : -1;
    }
    std::string failure;
};

TEST_F(UnitOfWorkTest, ARuleThatShowsSomethingInsideItsUnitEndsTheProgramAndRecordsNothing)
{
    const struct {
        const char* name;
        void (*show)(Program&);
        const char* error;
    } cases[] = {
        {"message box", [](Program& p) { p.gui.MSGINFO(Value("Item Processed!!")); },
         "Message box shown inside a unit of work. Program terminated"},
        {"question", [](Program& p) { p.gui.messageBox("Are you sure ?", "", BoxIcon::Question, true); },
         "Message box shown inside a unit of work. Program terminated"},
        {"notice window", [](Program& p) { p.gui.JOBCOMPLETED(); },
         "Window: taskdone activated inside a unit of work. Program terminated"},
        {"activation", [](Program& p) { p.gui.activate("other"); },
         "Window: other activated inside a unit of work. Program terminated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nextCase();
        press([&] {
            store::ActionUnit unit(program->areas);
            add("first");
            c.show(*program);
            add("second");
            unit.commit();
        });
        EXPECT_EQ(failure, c.error);
        EXPECT_EQ(program->gui.exitCode(), 1);
        EXPECT_EQ(recordsOnDisk(), 0);
    }
}

TEST_F(UnitOfWorkTest, WritesOutsideAUnitOrLeftUncommittedEndTheProgram)
{
    const struct {
        const char* name;
        void (*rule)(Program&);
        const char* error;
    } cases[] = {
        {"write without a unit", [](Program& p) { p.areas.DBAPPEND(); },
         "Table: T written by DBAPPEND outside a unit of work. Program terminated"},
        {"unit without its commit, then a box",
         [](Program& p) {
             {
                 store::ActionUnit unit(p.areas);
                 p.areas.DBAPPEND();
             }
             p.gui.MSGINFO(Value("done"));
         },
         "Message box shown with table changes not committed. Program terminated"},
        {"unit without its commit at the action's end",
         [](Program& p) {
             store::ActionUnit unit(p.areas);
             p.areas.DBAPPEND();
         },
         "Action: RULE left table changes outside a unit of work. Program terminated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nextCase();
        press([&] { c.rule(*program); });
        EXPECT_EQ(failure, c.error);
        EXPECT_EQ(recordsOnDisk(), 0);
    }
}

TEST_F(UnitOfWorkTest, ARuleThatCommitsBeforeItsBoxIsOnTheDiskWhenTheBoxShows)
{
    std::uint32_t countWhenShown = 0;
    press([&] {
        {
            // The rule: its unit ends before the window tells of it.
            store::ActionUnit unit(program->areas);
            add("first");
            add("second");
            unit.commit();
        }
        countWhenShown = countInFile();
        program->gui.MSGINFO(Value("New Customer Added!!"));
        program->gui.release("shop");
    });
    EXPECT_EQ(failure, "");
    EXPECT_EQ(countWhenShown, 2u);
    EXPECT_EQ(program->gui.exitCode(), 0);
    EXPECT_EQ(recordsOnDisk(), 2);
}

}  // namespace
}  // namespace qor::forms::testing
