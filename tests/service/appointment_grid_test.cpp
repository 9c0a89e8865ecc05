// The appointment grid as it opens: the first row shown is record 1 (the
// oldest stored appointment, not the first name), names that sort before
// it are above, reached by scrolling up; an empty book gives an empty grid.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/browse_grid.h"
#include "forms/browse_model.h"
#include "forms/controls.h"
#include "forms/program.h"
#include "service/windows/appointment_book.h"
#include "store/table_layouts.h"
#include "store/work_areas.h"
#include "tests/support/temp_folder.h"

namespace qor::service {
namespace {

class AppointmentGridTest : public ::testing::Test {
protected:
    // The appointments table in work area 1 with the customer-name index,
    // as start-up leaves it, holding `names` in this record order.
    void openBook(const std::vector<std::string>& names)
    {
        store::createEmptyTable(folder.path(), *store::findLayout("appointments"));
        program = std::make_unique<forms::Program>(folder.path(), Clock(), output::Environment::fixed({}));
        program->output.SETCENTURY(Value(true));
        store::WorkAreas& a = program->areas;
        a.DBSELECTAREA(1);
        ASSERT_TRUE(a.DBUSEAREA("appointments.dbf"));
        a.DBCREATEINDEX("customers", "customer", "CUSTOMER");
        for (const std::string& name : names) {
            a.DBAPPEND();
            a.assignOfCurrent("CUSTOMER", Value(name));
        }
        a.DBGOTOP();
    }

    forms::BrowseGrid& grid()
    {
        return *static_cast<forms::BrowseGrid*>(program->gui.control("currentappts", "Browse_1").widget);
    }
    // The name in the first row the operator sees.
    std::string firstShownName()
    {
        const forms::BrowseModel& m = grid().model();
        return forms::fromQt(m.data(m.index(0, 2), Qt::DisplayRole).toString());
    }

    // Opens "currentappts", runs `body` once it is up, then closes it.
    void whileOpen(const std::function<void()>& body)
    {
        QTimer::singleShot(0, [&] {
            body();
            program->gui.release("currentappts");
        });
        CURRAPPT(*program);
    }

    testing::TempFolder folder;
    std::unique_ptr<forms::Program> program;
};

TEST_F(AppointmentGridTest, OpensOnRecordOneWithEarlierNamesAboveIt)
{
    // Record 1 sorts in the middle: twelve names before it, thirteen after.
    std::vector<std::string> names{"Miller"};
    for (char c = 'A'; c <= 'L'; ++c)
        names.push_back(std::string(1, c) + "dams");
    for (char c = 'N'; c <= 'Z'; ++c)
        names.push_back(std::string(1, c) + "ash");
    openBook(names);
    program->areas.DBGOTO(5);  // wherever another window left it
    whileOpen([&] {
        EXPECT_EQ(grid().rowCount(), static_cast<std::int64_t>(names.size()));
        EXPECT_EQ(firstShownName(), "Miller");
        EXPECT_EQ(grid().highlightedRecord(), 0);  // no row chosen
        grid().setFocus();
        QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
        QCoreApplication::sendEvent(&grid(), &up);
        EXPECT_EQ(firstShownName(), "Ldams");
        EXPECT_EQ(program->areas.area(1).recno(), 1);  // the grid never moves the table
    });
}

TEST_F(AppointmentGridTest, EmptyBookGivesAnEmptyGrid)
{
    openBook({});
    whileOpen([&] {
        EXPECT_EQ(grid().rowCount(), 0);
        EXPECT_EQ(grid().model().rowCount(), 0);
    });
}

}  // namespace
}  // namespace qor::service
