// A session over a fresh working folder holding the eight tables, each open
// in its own work area, with table writes allowed only inside a unit of
// work (as the running program has it): for the rules' tests, without Qt.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "session/session.h"
#include "store/table.h"
#include "store/table_layouts.h"
#include "tests/support/temp_folder.h"

namespace qor::testing {

class ShopSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const store::TableLayout& layout : store::tableLayouts())
            store::createEmptyTable(folder.path(), layout);
        open();
    }
    void open()
    {
        session = std::make_unique<session::Session>(folder.path(), Clock(*Clock::parse("2017-09-25 14:05:00")),
                                                     output::Environment::fixed({}));
        session->output.SETCENTURY(Value(true));
        store::WorkAreas& a = session->areas;
        for (const store::TableLayout& layout : store::tableLayouts()) {
            a.DBSELECTAREA(layout.workArea);
            ASSERT_TRUE(a.DBUSEAREA(layout.fileName));
        }
        a.requireUnits(true);
    }
    // Closes the session (a rule's commit must have left nothing to write)
    // and opens the table file as another program would.
    std::unique_ptr<store::Table> reopened(const store::TableRef& table)
    {
        EXPECT_FALSE(session->areas.uncommitted());
        session.reset();
        return store::Table::open(folder.path() / table.fileName, std::string(table.fileName));
    }
    // A field of a record, trailing blanks cut.
    static std::string field(const store::Table& t, std::int64_t recno, const char* name)
    {
        std::string text = t.value(t.record(recno), t.fieldIndex(name)).text();
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }

    TempFolder folder;
    std::unique_ptr<session::Session> session;
};

}  // namespace qor::testing
