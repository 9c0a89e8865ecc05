// The unit of work: what an ActionUnit commits, when, and what it refuses.
// What is "committed" is read from the table file's own header (the record
// count at offset 4), which the commit writes and nothing before it does.
#include <cstdint>
#include <stdexcept>

#include "store/action_unit.h"
#include "store_fixture.h"

namespace qor::store::testing {
namespace {

class ActionUnitTest : public StoreTest {
protected:
    void SetUp() override
    {
        makeTable("a.dbf", {C("NAME", 20)});
        makeTable("b.dbf", {C("NAME", 20)});
        store->DBSELECTAREA(1);
        ASSERT_TRUE(store->DBUSEAREA("a"));
        store->DBSELECTAREA(2);
        ASSERT_TRUE(store->DBUSEAREA("b"));
    }
    // The record count the file on the disk says it holds.
    std::uint32_t countOnDisk(const char* file)
    {
        const std::string bytes = readFile(folder / file);
        std::uint32_t n = 0;
        for (int i = 3; i >= 0; --i)
            n = n * 256 + static_cast<unsigned char>(bytes.at(4 + static_cast<std::size_t>(i)));
        return n;
    }
    void append(int area, const char* name)
    {
        store->DBSELECTAREA(area);
        store->DBAPPEND();
        store->assignOfCurrent("NAME", Value(name));
    }
};

TEST_F(ActionUnitTest, CommitsEveryTableAtItsEndAsOneAction)
{
    {
        ActionUnit unit(*store);
        EXPECT_TRUE(store->unitOpen());
        append(1, "Smith");
        append(2, "Jones");
        append(2, "Brown");
        EXPECT_EQ(countOnDisk("a.dbf"), 0u);
        EXPECT_TRUE(store->uncommitted());
        unit.commit();
    }
    EXPECT_FALSE(store->unitOpen());
    EXPECT_FALSE(store->uncommitted());
    EXPECT_EQ(countOnDisk("a.dbf"), 1u);
    EXPECT_EQ(countOnDisk("b.dbf"), 2u);
}

TEST_F(ActionUnitTest, LeftByAnExceptionCommitsNothingAndTheDroppedActionLeavesNoTrace)
{
    EXPECT_THROW(
        {
            ActionUnit unit(*store);
            append(1, "Smith");
            append(2, "Jones");
            throw std::runtime_error("a rule failed");
        },
        std::runtime_error);
    EXPECT_FALSE(store->unitOpen());
    // Left for the action boundary, which drops it whole.
    EXPECT_TRUE(store->uncommitted());
    store->dropAction();
    store->closeAll();
    EXPECT_EQ(countOnDisk("a.dbf"), 0u);
    EXPECT_EQ(countOnDisk("b.dbf"), 0u);
}

TEST_F(ActionUnitTest, AnInnerUnitJoinsTheOuterOneAndOnlyTheOuterCommits)
{
    ActionUnit outer(*store);
    EXPECT_TRUE(outer.outermost());
    append(1, "Smith");
    {
        ActionUnit inner(*store);
        EXPECT_FALSE(inner.outermost());
        append(2, "Jones");
        inner.commit();
    }
    EXPECT_TRUE(store->unitOpen());
    EXPECT_EQ(countOnDisk("a.dbf"), 0u);
    EXPECT_EQ(countOnDisk("b.dbf"), 0u);
    // An inner unit that fails takes nothing to the disk either.
    try {
        ActionUnit inner(*store);
        append(2, "Brown");
        throw std::runtime_error("inner rule failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(countOnDisk("b.dbf"), 0u);
    outer.commit();
    EXPECT_EQ(countOnDisk("a.dbf"), 1u);
    EXPECT_EQ(countOnDisk("b.dbf"), 2u);
    // A second commit of the same unit commits nothing more.
    outer.commit();
    EXPECT_FALSE(store->uncommitted());
}

TEST_F(ActionUnitTest, WithUnitsRequiredEveryWriteOutsideAUnitIsRefusedAndChangesNothing)
{
    append(1, "Smith");  // before the requirement: allowed
    store->DBSELECTAREA(1);
    store->commitAll();
    store->requireUnits(true);
    const struct {
        const char* operation;
        void (*write)(WorkAreas&);
    } writes[] = {
        {"DBAPPEND", [](WorkAreas& w) { w.DBAPPEND(); }},
        {"FIELDPUT", [](WorkAreas& w) { w.assignOfCurrent("NAME", Value("Jones")); }},
        {"FIELDPUT", [](WorkAreas& w) { w.assignByAlias("A", "NAME", Value("Jones")); }},
        {"DBDELETE", [](WorkAreas& w) { w.DBDELETE(); }},
        {"DBRECALL", [](WorkAreas& w) { w.DBRECALL(); }},
        {"__DBPACK", [](WorkAreas& w) { w.DBPACK(); }},
        {"__DBZAP", [](WorkAreas& w) { w.DBZAP(); }},
    };
    for (const auto& write : writes) {
        SCOPED_TRACE(write.operation);
        EXPECT_EQ(errorOf([&] { write.write(*store); }), std::string("Table: A written by ") + write.operation +
                                                             " outside a unit of work. Program terminated");
    }
    EXPECT_FALSE(store->uncommitted());
    EXPECT_EQ(text("NAME"), "Smith" + std::string(15, ' '));
    EXPECT_FALSE(store->DELETED());
    // Reading and moving need no unit; inside one, every write is taken.
    store->DBGOTOP();
    EXPECT_EQ(store->LASTREC(), 1);
    ActionUnit unit(*store);
    for (const auto& write : writes)
        EXPECT_EQ(errorOf([&] { write.write(*store); }), "") << write.operation;
    unit.commit();
    EXPECT_EQ(countOnDisk("a.dbf"), 0u);  // the zap came last
}

}  // namespace
}  // namespace qor::store::testing
