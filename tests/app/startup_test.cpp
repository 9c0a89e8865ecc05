// Start-up state and shut-down, seen from inside the running program.
#include <gtest/gtest.h>
#include <QApplication>
#include <QMenuBar>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "app/startup.h"
#include "forms/form_window.h"
#include "forms/program.h"
#include "forms/window_definition.h"
#include "store/work_area.h"

namespace qor::app {
namespace {

// Runs the real MAIN over a fresh sample folder. runProgram() blocks until the shut-down, so a
// test queues its checks with later() beforehand, and the queued step has to end the program
// itself or the test would never finish.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process number and test name make the folder unique, so test programs running side by
        // side do not remove each other's tables.
        folder =
            std::filesystem::temp_directory_path() / ("qor_app_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        const std::string init = std::string(QORTOOL) + " init " + folder.string() + " --sample >/dev/null";
        ASSERT_EQ(std::system(init.c_str()), 0);
        program = std::make_unique<forms::Program>(folder, Clock(), output::Environment::fixed({}));
    }
    void TearDown() override
    {
        // The tables are closed with the program before their folder is deleted.
        program.reset();
        std::filesystem::remove_all(folder);
    }
    // A timer of 0 fires on the next turn of whichever event loop is running. Queued before
    // runProgram(), the step runs once the main window's loop has started; queued before a nested
    // activate(), it runs inside that window's loop.
    static void later(std::function<void()> step) { QTimer::singleShot(0, std::move(step)); }

    // The main menu's item with this caption.
    QAction* menuItem(const QString& caption)
    {
        // Looks through the drop-downs in order and returns the first item whose "qorCaption"
        // property matches exactly, or null when none does. The property is compared, not the
        // action's displayed text.
        for (QAction* drop : program->gui.mainWindow()->menuBar()->actions())
            for (QAction* item : drop->menu()->actions())
                if (item->property("qorCaption").toString() == caption)
                    return item;
        return nullptr;
    }

    std::filesystem::path folder;
    std::unique_ptr<forms::Program> program;
};

TEST_F(StartupTest, TablesVariablesAndSelectionAfterStartUp)
{
    // Set at the very end of the queued step. Without it, a program that ended before the step ran
    // would pass with none of these checks made.
    bool checked = false;
    later([&] {
        store::WorkAreas& a = program->areas;
        EXPECT_EQ(a.currentNumber(), 9);
        // Number 2 is missing on purpose: start-up leaves that area empty, which is checked after
        // the loop.
        const std::pair<int, const char*> areas[] = {{1, "APPOINTMENTS"}, {3, "CUSTOMERS"}, {4, "PRODUCTS"},
                                                     {5, "SERVICES"},     {6, "CARTITEMS"}, {7, "SAVECART"},
                                                     {8, "COMPANY"},      {9, "SERVICEREC"}};
        for (const auto& [number, alias] : areas) {
            store::WorkArea& area = a.area(number);
            ASSERT_TRUE(area.isUsed()) << number;
            EXPECT_EQ(area.alias(), alias);
            // At the first record of the area's order.
            if (area.lastrec() > 0) {
                // recnoAt() counts positions in the area's order from 0, so recnoAt(0) is the
                // first record of that order and need not be record 1. An empty table has no such
                // record and is skipped.
                EXPECT_EQ(area.recno(), area.recnoAt(0)) << alias;
            }
        }
        EXPECT_FALSE(a.area(2).isUsed());
        EXPECT_TRUE(a.area(1).hasIndex());
        // The loop below compares neighbours, so with fewer than two records it would check
        // nothing.
        ASSERT_GT(a.area(1).lastrec(), 1);
        // Area 1 reads in customer-name order.
        const int customer = a.area(1).fieldIndex("CUSTOMER");
        // Compares each position with the one before it: with 3 records, positions 0 and 1, then 1
        // and 2. Equal names are allowed, since a customer may have several appointments.
        for (std::int64_t i = 1; i < a.area(1).lastrec(); ++i)
            EXPECT_LE(a.area(1).getAt(a.area(1).recnoAt(i - 1), customer).text(),
                      a.area(1).getAt(a.area(1).recnoAt(i), customer).text());
        ASSERT_NE(program->vars.find("STOCNAME"), nullptr);
        // STOCNAME holds an empty text after start-up, while CUSTNAME reads false, as a variable
        // does that is declared but not assigned. The two are different values and must not be
        // swapped.
        EXPECT_EQ(*program->vars.find("STOCNAME"), Value(std::string()));
        ASSERT_NE(program->vars.find("CUSTNAME"), nullptr);
        EXPECT_EQ(*program->vars.find("CUSTNAME"), Value(false));
        EXPECT_EQ(program->output.fixedDecimals(), std::optional<int>(2));
        EXPECT_TRUE(program->output.dateFormat().century());
        forms::FormWindow* main = program->gui.mainWindow();
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->windowTitle(), "Service Administrating System");
        EXPECT_NE(main->findControl("Image_1"), nullptr);
        checked = true;
        // Ends the run, so that runProgram() below returns and the remaining checks can be made.
        SOFTEXIT(*program);
    });
    program->gui.runProgram("MAIN", [&] { MAIN(*program); });
    EXPECT_TRUE(checked);
    EXPECT_EQ(program->gui.exitCode(), 0);
    // The Program object still exists here, so it is the shut-down that closed the table and not
    // the destructor.
    EXPECT_FALSE(program->areas.area(1).isUsed());
}

TEST_F(StartupTest, MenuCaptionsInOrder)
{
    QStringList captions;
    later([&] {
        for (QAction* drop : program->gui.mainWindow()->menuBar()->actions()) {
            // A drop-down's caption is kept on its menu, an item's on its action. The colon marks
            // a drop-down in the joined text, so the last menu reads "Exit:|shut down software".
            captions << drop->menu()->property("qorCaption").toString() + ":";
            for (QAction* item : drop->menu()->actions())
                captions << item->property("qorCaption").toString();
        }
        SOFTEXIT(*program);
    });
    program->gui.runProgram("MAIN", [&] { MAIN(*program); });
    EXPECT_EQ(captions.join("|").toStdString(),
              "Service Calls:|Create Appointment|Browse Appointment|Cancel Appointment|Attending Appointment|"
              "Browse Service Records|Invoice & Payments:|Create Invoice|Pay Invoice|Cash Count|Files:|Products|"
              "Services|Customers|Reports:|Daily Report|Monthly Report|Yearly Report|List Today Appointments|"
              "list all service records|System:|Company Setup|About QOR2015|Exit:|shut down software");
}

TEST_F(StartupTest, ShutDownWhileAnotherWindowIsOpenRunsNothingElse)
{
    bool innerReturned = false;
    bool tablesOpenWhenShutDown = false;
    later([&] {
        // Plays the choice of a menu item that opens a second window, so that the shut-down comes
        // from two event loops deep.
        program->gui.runAction(forms::Action(
                                   [&] {
                                       auto w = program->gui.defineWindow({"customers", "", 10, 10, 300, 200});
                                       w.end();
                                       // Queued before activate(), which blocks; the step then
                                       // runs inside the second window's loop.
                                       later([&] {
                                           // Noted just before the shut-down, to show that the
                                           // tables were open until then and that the shut-down
                                           // closed them.
                                           tablesOpenWhenShutDown = program->areas.area(3).isUsed();
                                           menuItem("shut down software")->trigger();
                                       });
                                       program->gui.activate("customers");
                                       innerReturned = true;
                                   },
                                   "CUSTOMERS"),
                               "Win_1", "CUSTOMERS");
    });
    program->gui.runProgram("MAIN", [&] { MAIN(*program); });
    EXPECT_TRUE(tablesOpenWhenShutDown);
    // The nested activation is abandoned, not returned from, so the code after it must not run
    // once the program is ending.
    EXPECT_FALSE(innerReturned);
    EXPECT_EQ(program->gui.exitCode(), 0);
    for (int area : {1, 3, 4, 5, 6, 7, 8, 9})
        EXPECT_FALSE(program->areas.area(area).isUsed()) << area;
}

}  // namespace
}  // namespace qor::app
