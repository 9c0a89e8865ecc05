// CHOSECUST: where the chosen customer goes for each department text, and
// what happens when the window it names is not open.
#include <gtest/gtest.h>

#include <QTimer>
#include <functional>
#include <memory>

#include "forms/program.h"
#include "forms/window_definition.h"
#include "service/windows/onsite_call.h"
#include "store/table_layouts.h"
#include "store/work_areas.h"
#include "tests/support/temp_folder.h"

namespace qor::service {
namespace {

// Checks which boxes and variables CHOSECUST fills from the customer record the table stands on.
// The fixture stores one customer in work area 3 and clears STOCNAME. onSite queues a test's body
// on a timer before ATTENDCUST opens the window, so the body runs inside that window's loop. A
// second window can be opened from within the body, and it is released before the on-site one.
class ChoseCustTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store::createEmptyTable(folder.path(), *store::findLayout("customers"));
        program = std::make_unique<forms::Program>(folder.path(), Clock(), output::Environment::fixed({}));
        program->vars.assign("STOCNAME", Value(""));
        store::WorkAreas& a = program->areas;
        a.DBSELECTAREA(3);
        ASSERT_TRUE(a.DBUSEAREA("customers.dbf"));
        a.DBAPPEND();
        a.assignOfCurrent("NAME", Value("Adams, Mary"));
        a.assignOfCurrent("PHONE1", Value("604-555-0178"));
        a.assignOfCurrent("PHONE2", Value("604-555-0179"));
        a.assignOfCurrent("EMAIL", Value("mary.adams@example.com"));
        // Puts the table on its one record, whose field values the tests look for in the boxes.
        a.DBGOTOP();
    }

    // STOCNAME without the field's trailing blanks.
    std::string currentCustomer()
    {
        std::string name = program->vars.find("STOCNAME")->text();
        // For "Adams, Mary" plus padding the last non-blank is at index 10, so 11 characters stay.
        // With no non-blank at all, npos + 1 wraps to 0 and the result is empty.
        return name.substr(0, name.find_last_not_of(' ') + 1);
    }
    std::string shown(std::string_view window, std::string_view control)
    {
        return program->gui.valueByName(window, control).text();
    }
    // A stand-in for the charge window: just its customer-name box.
    void openChargeWindow()
    {
        auto w = program->gui.defineWindow({.name = "chargecustomer", .width = 300, .height = 200});
        w.textBox("custname", {130, 70, 180, 20});
        w.end();
        program->gui.activate("chargecustomer");
    }
    // Opens the on-site window, runs `body` once it is up, then closes it.
    void onSite(const std::function<void()>& body)
    {
        // Capturing body by reference holds because ATTENDCUST does not return until the release
        // below has ended its window.
        QTimer::singleShot(0, [&] {
            body();
            program->gui.release("attendingcustomer");
        });
        ATTENDCUST(*program);
    }

    testing::TempFolder folder;
    std::unique_ptr<forms::Program> program;
};

TEST_F(ChoseCustTest, OnSiteDepartmentFillsNamePhoneOneAndEmailButNotPhoneTwo)
{
    onSite([&] {
        EXPECT_EQ(program->vars.find("DEPT")->text(), "attdcust");
        // A marker unlike both the stored 604-555-0179 and an empty box, so either a copy or a
        // clearing of the second phone would show.
        program->gui.setValueByName("attendingcustomer", "custph2", Value("typed"));
        CHOSECUST(*program, *program->vars.find("DEPT"));
        EXPECT_EQ(shown("attendingcustomer", "custname"), "Adams, Mary");
        EXPECT_EQ(shown("attendingcustomer", "custph1"), "604-555-0178");
        EXPECT_EQ(shown("attendingcustomer", "custph2"), "typed");
        EXPECT_EQ(shown("attendingcustomer", "custemail"), "mary.adams@example.com");
        EXPECT_EQ(currentCustomer(), "Adams, Mary");
    });
}

TEST_F(ChoseCustTest, ChargeDepartmentWritesOnlyTheChargeWindowsName)
{
    onSite([&] {
        // Queued before the charge window opens, so the checks run in that window's loop with the
        // on-site window still open beneath it. An empty name there shows that the department
        // text, not the open window, picks the target.
        QTimer::singleShot(0, [&] {
            CHOSECUST(*program, Value("chargecust"));
            EXPECT_EQ(shown("chargecustomer", "custname"), "Adams, Mary");
            EXPECT_EQ(shown("attendingcustomer", "custname"), "");
            program->gui.release("chargecustomer");
        });
        openChargeWindow();
    });
    EXPECT_EQ(currentCustomer(), "Adams, Mary");
}

TEST_F(ChoseCustTest, ClosedWindowIsSkippedAndTheCustomerNameStillSet)
{
    // "chargecust" with the charge window closed: nothing to write to.
    onSite([&] {
        CHOSECUST(*program, Value("chargecust"));
        EXPECT_EQ(shown("attendingcustomer", "custname"), "");
        EXPECT_EQ(currentCustomer(), "Adams, Mary");
    });
    // "attdcust" left over after the on-site window closed.
    program->vars.assign("STOCNAME", Value(""));
    // STOCNAME was emptied just before; otherwise the name left by the first call would satisfy
    // the next check.
    CHOSECUST(*program, Value("attdcust"));
    EXPECT_EQ(currentCustomer(), "Adams, Mary");
    // A program ended by a programming error has exit code 1, so 0 shows that the closed windows
    // did not count as one.
    EXPECT_EQ(program->gui.exitCode(), 0);
}

}  // namespace
}  // namespace qor::service
