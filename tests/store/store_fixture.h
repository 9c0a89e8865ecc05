// Helpers for the store's tests: a fresh folder per test, tables made from
// field lists, and a store over the folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/names.h"
#include "store/table.h"
#include "store/work_areas.h"
#include "tests/support/temp_folder.h"

namespace qor::store::testing {

inline FieldInfo C(const char* name, int width)
{
    return {name, FieldType::Character, width, 0};
}
inline FieldInfo N(const char* name, int width, int decimals)
{
    return {name, FieldType::Numeric, width, decimals};
}
inline FieldInfo D(const char* name)
{
    return {name, FieldType::Date, 8, 0};
}
inline FieldInfo L(const char* name)
{
    return {name, FieldType::Logical, 1, 0};
}
inline FieldInfo M(const char* name)
{
    return {name, FieldType::Memo, 10, 0};
}

using qor::testing::readFile;
using qor::testing::TempFolder;

using qor::testing::writeFile;

// The RuntimeError message `body` raises, or "" when it raises none.
template <class Body>
std::string errorOf(Body body)
{
    try {
        body();
    } catch (const RuntimeError& e) {
        return e.message();
    }
    return "";
}

class StoreTest : public ::testing::Test {
protected:
    void makeTable(const std::string& file, std::vector<FieldInfo> fields, MemoKind memo = MemoKind::None)
    {
        Table::create(folder / file, memo, fields);
    }
    // appointments.dbf with CUSTOMER C30, DATE C10, TIME C10 and the names
    // given, one record each.
    void makeAppointments(const std::vector<std::string>& customers)
    {
        makeTable("appointments.dbf", {C("CUSTOMER", 30), C("DATE", 10), C("TIME", 10)});
        WorkAreas w(folder.path());
        EXPECT_TRUE(w.DBUSEAREA("appointments"));
        for (const auto& name : customers) {
            w.DBAPPEND();
            w.assignOfCurrent("CUSTOMER", name);
        }
        w.closeAll();
    }
    std::string text(const char* field) { return store->fieldOfCurrent(field).text(); }
    double number(const char* field) { return store->fieldOfCurrent(field).number().value(); }

    TempFolder folder;
    std::unique_ptr<WorkAreas> store = std::make_unique<WorkAreas>(folder.path());
};

}  // namespace qor::store::testing
