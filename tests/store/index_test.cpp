#include "store_fixture.h"

namespace qor::store::testing {
namespace {

class Index : public StoreTest {
protected:
    // What start-up does: build, reopen, attach.
    void startUp(const std::vector<std::string>& customers)
    {
        makeAppointments(customers);
        store->DBSELECTAREA(1);
        ASSERT_TRUE(store->DBUSEAREA("appointments.dbf"));
        store->DBCREATEINDEX("customers", "customer", "CUSTOMER");
        ASSERT_TRUE(store->DBUSEAREA("appointments.dbf"));
        EXPECT_FALSE(store->current().hasIndex());
        store->DBSETINDEX("customers");
        EXPECT_TRUE(store->current().hasIndex());
    }
    std::vector<std::int64_t> keyOrder()
    {
        std::vector<std::int64_t> order;
        for (store->DBGOTOP(); !store->eof(); store->DBSKIP(1))
            order.push_back(store->RECNO());
        return order;
    }
};

TEST_F(Index, KeyOrderDrivesTopAndSkipButNotGoto)
{
    startUp({"Smith", "Adams", "Brown"});
    EXPECT_EQ(store->RECNO(), 2);
    EXPECT_EQ(keyOrder(), (std::vector<std::int64_t>{2, 3, 1}));
    store->DBGOTO(1);
    store->DBSKIP(1);
    EXPECT_TRUE(store->eof());
    EXPECT_EQ(store->RECNO(), 4);
    store->DBGOBOTTOM();
    EXPECT_EQ(store->RECNO(), 1);
    store->DBSKIP(-1);
    EXPECT_EQ(store->RECNO(), 3);
    WorkArea& area = store->current();
    EXPECT_EQ(area.recnoAt(0), 2);
    EXPECT_EQ(area.positionOf(1), 2);
}

TEST_F(Index, SeekMatchesPrefixesExactly)
{
    startUp({"Smith", "Adams", "Brown", "Smithers", "Adams"});
    struct Case {
        std::string key;
        bool found;
        std::int64_t recno;
    } cases[] = {
        {"Sm", true, 1},
        {"Smithers", true, 4},
        {"smith", false, 6},
        {"", true, 2},
        {"Adams", true, 2},
        {"B", true, 3},
        {"C", false, 6},
        {"Zz", false, 6},
        {"Smith" + std::string(25, ' ') + "and more", true, 1},  // cut to the key length
    };
    for (const auto& c : cases) {
        EXPECT_EQ(store->DBSEEK(c.key), c.found) << c.key;
        EXPECT_EQ(store->FOUND(), c.found) << c.key;
        EXPECT_EQ(store->RECNO(), c.recno) << c.key;
        EXPECT_EQ(store->eof(), !c.found) << c.key;
    }
    store->DBSEEK("Adams");
    store->DBSKIP(1);
    EXPECT_FALSE(store->FOUND());  // until the position next changes
    EXPECT_EQ(store->RECNO(), 5);  // equal keys in record order
}

TEST_F(Index, KeyChangesAndAppendsKeepTheOrder)
{
    startUp({"Smith", "Adams", "Brown"});
    store->DBGOTO(1);
    store->assignOfCurrent("CUSTOMER", std::string("Aaron"));
    store->DBAPPEND();
    store->assignOfCurrent("CUSTOMER", std::string("Baker"));
    store->DBGOTOP();  // write-back point
    EXPECT_EQ(keyOrder(), (std::vector<std::int64_t>{1, 2, 4, 3}));
    EXPECT_TRUE(store->DBSEEK("Bak"));
    EXPECT_EQ(store->RECNO(), 4);
    // The index file follows at close, so attaching it again agrees.
    store->closeAll();
    WorkAreas again(folder.path());
    ASSERT_TRUE(again.DBUSEAREA("appointments"));
    again.DBSETINDEX("customers.ntx");
    EXPECT_EQ(again.RECNO(), 1);
    EXPECT_TRUE(again.DBSEEK("Baker"));
    EXPECT_EQ(again.RECNO(), 4);
}

TEST_F(Index, CutNamesAreWhatTheIndexHolds)
{
    const std::string longName(40, 'Q');
    startUp({"Brown"});
    store->DBAPPEND();
    store->assignOfCurrent("CUSTOMER", longName);
    EXPECT_TRUE(store->DBSEEK(std::string(30, 'Q')));
    EXPECT_TRUE(store->DBSEEK(longName));
    EXPECT_EQ(store->RECNO(), 2);
}

TEST_F(Index, PackAndZapRebuildTheIndex)
{
    startUp({"Smith", "Adams", "Brown", "Carter"});
    store->DBGOTO(2);
    store->DBDELETE();
    store->DBPACK();
    EXPECT_EQ(store->RECNO(), 2);  // Brown, now record 2, is the first key
    EXPECT_EQ(keyOrder(), (std::vector<std::int64_t>{2, 3, 1}));
    store->ORDLISTREBUILD();
    EXPECT_EQ(store->RECNO(), 2);
    store->DBZAP();
    EXPECT_TRUE(store->eof());
    EXPECT_FALSE(store->DBSEEK(""));
    store->DBAPPEND();
    store->assignOfCurrent("CUSTOMER", std::string("Doe"));
    EXPECT_TRUE(store->DBSEEK("Doe"));
}

TEST_F(Index, IndexFileErrors)
{
    makeAppointments({"Smith"});
    ASSERT_TRUE(store->DBUSEAREA("appointments"));
    EXPECT_EQ(errorOf([&] { store->DBSETINDEX("missing"); }),
              "Error DBFNTX/1003  Open error: missing.ntx (DOS Error 2)");
    EXPECT_EQ(errorOf([&] { store->DBCREATEINDEX("nofolder/customers", "customer", "CUSTOMER"); }),
              "Error DBFNTX/1006  Create error: nofolder/customers.ntx (DOS Error 2)");
    EXPECT_EQ(errorOf([&] { store->DBCREATEINDEX("customers", "name", "NAME"); }),
              "Error BASE/1003  Variable does not exist: NAME");
    store->DBCREATEINDEX("customers", "customer", "CUSTOMER");
    const std::string good = readFile(folder / "customers.ntx");
    struct Damage {
        const char* what;
        std::string bytes;
    } damages[] = {
        {"empty", ""},
        {"cut", good.substr(0, good.size() - 1)},
        {"longer", good + "x"},
        {"magic", "X" + good.substr(1)},
        {"count", good.substr(0, 16) + std::string("\x02\0\0\0", 4) + good.substr(20)},
    };
    for (const auto& d : damages) {
        writeFile(folder / "customers.ntx", d.bytes);
        EXPECT_EQ(errorOf([&] { store->DBSETINDEX("customers"); }),
                  "Error DBFNTX/1012  Corruption detected: customers.ntx")
            << d.what;
    }
    writeFile(folder / "customers.ntx", good);
    store->DBSETINDEX("customers");
    EXPECT_EQ(errorOf([&] { store->DBSELECTAREA(std::string_view("appointments")); }), "");
}

TEST_F(Index, SeekWithoutIndexIsAnError)
{
    makeAppointments({"Smith"});
    ASSERT_TRUE(store->DBUSEAREA("appointments"));
    EXPECT_EQ(errorOf([&] { store->DBSEEK("S"); }), "Error DBCMD/2020  Workarea not indexed: DBSEEK");
}

}  // namespace
}  // namespace qor::store::testing
