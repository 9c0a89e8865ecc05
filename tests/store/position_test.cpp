/*
 * Checks where record moves land in a work area, what reads give at the end position, and how the
 * deleted filter, DBEVAL and packing behave. A test that needs a table calls open first, which
 * fills t.dbf; moves then go through the store, and expectState compares record number, end flag
 * and beginning flag together. The end position is numbered one past the last record, so three
 * records put it at 4.
 */
#include "store_fixture.h"

namespace qor::store::testing {
namespace {

class Position : public StoreTest {
protected:
    void open(int records)
    {
        makeTable("t.dbf", {C("NAME", 10), N("AMOUNT", 8, 2), D("DAY"), L("PAID"), M("NOTE")}, MemoKind::Dbt);
        ASSERT_TRUE(store->DBUSEAREA("t"));
        for (int i = 1; i <= records; ++i) {
            store->DBAPPEND();
            store->assignOfCurrent("NAME", std::string("rec") + std::to_string(i));
        }
        // Appending leaves the pointer on the newest record; the tests count on starting at record
        // 1, or at the end position when records is 0.
        store->DBGOTOP();
    }
    struct State {
        std::int64_t recno;
        bool eof;
        bool bof;
    };
    void expectState(State s, const std::string& what)
    {
        EXPECT_EQ(store->RECNO(), s.recno) << what;
        EXPECT_EQ(store->eof(), s.eof) << what;
        EXPECT_EQ(store->bof(), s.bof) << what;
    }
};

TEST_F(Position, EmptyWorkAreaReadsDefaultsAndRefusesMoves)
{
    // With no table open the queries answer with defaults instead of raising an error, and RECNO
    // is 0, not the 1 an empty table gives.
    EXPECT_TRUE(store->eof());
    EXPECT_EQ(store->RECNO(), 0);
    EXPECT_EQ(store->LASTREC(), 0);
    EXPECT_FALSE(store->FOUND());
    EXPECT_FALSE(store->DELETED());
    struct Case {
        std::function<void()> body;
        const char* operation;
    } cases[] = {
        {[&] { store->DBGOTO(1); }, "DBGOTO"},
        {[&] { store->DBGOTOP(); }, "DBGOTOP"},
        {[&] { store->DBGOBOTTOM(); }, "DBGOBOTTOM"},
        {[&] { store->DBSKIP(1); }, "DBSKIP"},
        {[&] { store->DBAPPEND(); }, "DBAPPEND"},
        {[&] { store->DBDELETE(); }, "DBDELETE"},
        {[&] { store->DBPACK(); }, "__DBPACK"},
        {[&] { store->DBZAP(); }, "__DBZAP"},
        {[&] { store->DBEVAL([] {}); }, "DBEVAL"},
        {[&] { store->DBSEEK("x"); }, "DBSEEK"},
        {[&] { store->ORDLISTREBUILD(); }, "ORDLISTREBUILD"},
        {[&] { store->DBCREATEINDEX("customers", "customer", "CUSTOMER"); }, "DBCREATEINDEX"},
        {[&] { store->DBSETINDEX("customers"); }, "DBSETINDEX"},
    };
    for (auto& c : cases)
        EXPECT_EQ(errorOf(c.body), std::string("Error DBCMD/2001  Workarea not in use: ") + c.operation);
    store->DBCLOSEAREA();  // nothing happens
}

TEST_F(Position, MovesFollowTheStateMachine)
{
    open(3);
    // Each step starts where the one before left the pointer, so the order matters. DBGOTO out of
    // range lands on 4 with both flags set, while a skip past the last record sets only eof. From
    // 4, skips of -1, -2 and -1 give 3, 1, and 1 again with bof set.
    struct Step {
        const char* what;
        std::function<void()> move;
        State after;
    } steps[] = {
        {"open", [] {}, {1, false, false}},
        {"goto 0", [&] { store->DBGOTO(0); }, {4, true, true}},
        {"goto 4", [&] { store->DBGOTO(4); }, {4, true, true}},
        {"goto 2", [&] { store->DBGOTO(2); }, {2, false, false}},
        {"skip 1", [&] { store->DBSKIP(1); }, {3, false, false}},
        {"skip past last", [&] { store->DBSKIP(1); }, {4, true, false}},
        {"skip at end", [&] { store->DBSKIP(1); }, {4, true, false}},
        {"skip back from end", [&] { store->DBSKIP(-1); }, {3, false, false}},
        {"skip back 2", [&] { store->DBSKIP(-2); }, {1, false, false}},
        {"skip back past first", [&] { store->DBSKIP(-1); }, {1, false, true}},
        {"bottom", [&] { store->DBGOBOTTOM(); }, {3, false, false}},
        {"skip 5", [&] { store->DBSKIP(5); }, {4, true, false}},
        {"top", [&] { store->DBGOTOP(); }, {1, false, false}},
        {"skip 0", [&] { store->DBSKIP(0); }, {1, false, false}},
    };
    for (auto& s : steps) {
        s.move();
        expectState(s.after, s.what);
    }
}

TEST_F(Position, EndPositionReadsBlankAndIgnoresWrites)
{
    open(2);
    store->assignOfCurrent("AMOUNT", Value(Number::decimal(5, 2)));
    store->DBGOTO(3);
    EXPECT_EQ(text("NAME"), "          ");
    EXPECT_EQ(number("AMOUNT"), 0);
    // The blank number keeps the field's shape: width 8 less two decimals and the point leaves 5.
    EXPECT_EQ(store->fieldOfCurrent("AMOUNT").number().integerWidth(), 5);
    EXPECT_TRUE(store->fieldOfCurrent("DAY").date().isEmpty());
    EXPECT_EQ(store->fieldOfCurrent("PAID"), Value(false));
    EXPECT_EQ(text("NOTE"), "");
    // Writes of any kind, even of the wrong type, change nothing there.
    store->assignOfCurrent("AMOUNT", std::string("text"));
    store->assignOfCurrent("NAME", Value(Number::whole(1)));
    store->DBDELETE();
    EXPECT_EQ(text("NAME"), "          ");
    EXPECT_EQ(store->LASTREC(), 2);
    store->DBGOTO(1);
    EXPECT_EQ(number("AMOUNT"), 5);
}

TEST_F(Position, EmptyTableOpensAtTheEnd)
{
    open(0);
    expectState({1, true, true}, "open");
    store->DBGOTOP();
    expectState({1, true, true}, "top");
    store->DBGOBOTTOM();
    expectState({1, true, true}, "bottom");
    // No record lies before the end position here, so the skip stays at 1; a filled table would
    // step back to its last record.
    store->DBSKIP(-1);
    expectState({1, true, true}, "skip back");
}

TEST_F(Position, DeletedFilterPassesOverMarkedRecords)
{
    open(5);
    for (int r : {1, 3, 5}) {
        store->DBGOTO(r);
        store->DBDELETE();
    }
    EXPECT_EQ(store->SET(11, std::string("on")), Value(false));
    store->DBGOTOP();
    expectState({2, false, false}, "top");
    store->DBSKIP(1);
    expectState({4, false, false}, "skip");
    store->DBSKIP(1);
    expectState({6, true, false}, "skip past");
    store->DBSKIP(-1);
    expectState({4, false, false}, "back from end");
    // From 4, marked records 3 and 1 are passed over, so the skip runs out at 2 and sets bof
    // there.
    store->DBSKIP(-5);
    expectState({2, false, true}, "back past first");
    store->DBGOBOTTOM();
    expectState({4, false, false}, "bottom");
    store->DBGOTO(3);  // going to a number still reaches a marked record
    expectState({3, false, false}, "goto marked");
    EXPECT_TRUE(store->DELETED());
    EXPECT_EQ(store->LASTREC(), 5);

    struct Case {
        Value value;
        bool after;
    } cases[] = {{std::string("OFF"), false}, {std::string("On please"), true},
                 {std::string("of"), true},   {std::string("oFf"), false},
                 {Value(true), true},         {Value(Number::whole(0)), true}};
    // Each case starts from the filter state the last one left. "of" and the number 0 arrive while
    // it is on and must not turn it off; "OFF" and "oFf" do, so letter case does not count.
    for (const auto& c : cases) {
        store->SET(11, c.value);
        EXPECT_EQ(store->deletedFilter(), c.after);
    }
}

TEST_F(Position, EvalWithFilterMarksEveryRecordAndPackEmpties)
{
    open(4);
    store->SET(11, std::string("on"));
    int visits = 0;
    store->DBEVAL([&] {
        ++visits;
        // Marking the current record hides it from filtered moves, yet the walk must still find
        // its way to the next one, giving four visits.
        store->DBDELETE();
    });
    EXPECT_EQ(visits, 4);
    for (int r = 1; r <= 4; ++r) {
        store->DBGOTO(r);
        EXPECT_TRUE(store->DELETED()) << r;
    }
    store->DBPACK();
    EXPECT_EQ(store->LASTREC(), 0);
    EXPECT_TRUE(store->eof());
}

TEST_F(Position, BrowseViewReadsAnyRecordWithoutMoving)
{
    open(3);
    WorkArea& area = store->current();
    area.goTo(2);
    area.put(area.fieldIndex("NAME"), std::string("pending"));
    EXPECT_EQ(area.getAt(2, 0).text(), "pending   ");  // pending change seen
    EXPECT_EQ(area.getAt(3, 0).text(), "rec3      ");
    EXPECT_EQ(area.getAt(9, 0).text(), "          ");
    area.markDeleted();
    EXPECT_TRUE(area.deletedAt(2));
    EXPECT_FALSE(area.deletedAt(3));
    EXPECT_EQ(area.recno(), 2);
    // Rows count from 0 and records from 1, so record 3 is row 2, and a record that does not exist
    // gives -1. Record 2 is marked but still takes up a row, as the filter is off in this test.
    EXPECT_EQ(area.recnoAt(0), 1);
    EXPECT_EQ(area.positionOf(3), 2);
    EXPECT_EQ(area.positionOf(4), -1);
}

}  // namespace
}  // namespace qor::store::testing
