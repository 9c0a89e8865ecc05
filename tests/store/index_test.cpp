#include <sys/stat.h>

#include <algorithm>
#include <random>

#include "store_fixture.h"

namespace qor::store::testing {
namespace {

class Index : public StoreTest {
protected:
    // What start-up does: build, reopen, attach.
    void startUp(const std::vector<std::string>& customers)
    {
        makeAppointments(customers);
        startUpOn();
    }
    // The same on the table as it is.
    void startUpOn()
    {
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

// Several rounds of appends and key changes between rebuilds: the order the
// index keeps is the one a fresh sort of the table gives, and the rebuild
// goes to the first key (or, with nothing to find, to the end).
class IndexModel : public Index {
protected:
    // Record numbers in key order (bytes, then record number) of `names`.
    static std::vector<std::int64_t> sortedOrder(const std::vector<std::string>& names)
    {
        std::vector<std::int64_t> order(names.size());
        for (std::size_t i = 0; i < names.size(); ++i)
            order[i] = static_cast<std::int64_t>(i) + 1;
        std::stable_sort(order.begin(), order.end(),
                         [&](std::int64_t a, std::int64_t b) { return padded(names[a - 1]) < padded(names[b - 1]); });
        return order;
    }
    static std::string padded(const std::string& name)
    {
        std::string key = name.substr(0, 30);
        key.resize(30, ' ');
        return key;
    }
    std::string randomName()
    {
        // "Last, First": few distinct first eight bytes, as in a shop's book.
        static const char* last[] = {"Smith", "Smithers", "Brown", "Browning", ""};
        static const char* first[] = {"Ann", "Anna", "Bob", "Zoe", ""};
        return std::string(last[rng() % 5]) + ", " + first[rng() % 5] +
               (rng() % 2 ? " " + std::to_string(rng() % 3) : "");
    }
    std::mt19937 rng{7};
};

TEST_F(IndexModel, RebuildAfterAppendsAndKeyChangesGivesTheSortedOrder)
{
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i)
        names.push_back(randomName());
    startUp(names);
    for (int round = 0; round < 6; ++round) {
        for (int change = 0; change < 15; ++change) {
            if (rng() % 3 == 0) {
                store->DBAPPEND();
                names.push_back("");
            } else {
                store->DBGOTO(static_cast<std::int64_t>(1 + rng() % names.size()));
            }
            const std::string name = randomName();
            store->assignOfCurrent("CUSTOMER", name);
            names[static_cast<std::size_t>(store->RECNO() - 1)] = name;
        }
        store->ORDLISTREBUILD();
        const std::vector<std::int64_t> expected = sortedOrder(names);
        EXPECT_EQ(store->RECNO(), expected.front()) << "round " << round;
        EXPECT_EQ(keyOrder(), expected) << "round " << round;
        for (std::size_t p = 0; p < expected.size(); ++p)
            ASSERT_EQ(store->current().positionOf(expected[p]), static_cast<std::int64_t>(p));
        const std::string sought = names[rng() % names.size()];
        ASSERT_TRUE(store->DBSEEK(sought));
        EXPECT_EQ(padded(text("CUSTOMER")), padded(sought));
    }
    // What was kept in memory is what a start on the closed table builds.
    store->closeAll();
    store = std::make_unique<WorkAreas>(folder.path());
    ASSERT_TRUE(store->DBUSEAREA("appointments"));
    store->DBCREATEINDEX("customers", "customer", "CUSTOMER");
    EXPECT_EQ(keyOrder(), sortedOrder(names));
}

// A pack drops the entries of the removed records and renumbers the rest:
// marked records anywhere (none, one, first, last, runs, all).
TEST_F(IndexModel, PackRenumbersTheIndex)
{
    struct Case {
        const char* what;
        std::vector<int> marked;  // record numbers among 1..12
    } cases[] = {
        {"none", {}},
        {"first", {1}},
        {"last", {12}},
        {"one inside", {7}},
        {"runs", {2, 3, 4, 9, 10}},
        {"every other", {1, 3, 5, 7, 9, 11}},
        {"all", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(folder / "appointments.dbf");
        std::vector<std::string> names;
        for (int i = 0; i < 12; ++i)
            names.push_back(randomName());
        store = std::make_unique<WorkAreas>(folder.path());
        startUp(names);
        for (int r : c.marked) {
            store->DBGOTO(r);
            store->DBDELETE();
        }
        store->DBPACK();
        std::vector<std::string> kept;
        for (int r = 1; r <= 12; ++r)
            if (std::find(c.marked.begin(), c.marked.end(), r) == c.marked.end())
                kept.push_back(names[static_cast<std::size_t>(r - 1)]);
        const std::vector<std::int64_t> expected = sortedOrder(kept);
        EXPECT_EQ(store->LASTREC(), static_cast<std::int64_t>(kept.size()));
        EXPECT_EQ(store->RECNO(), kept.empty() ? 1 : expected.front());  // the pack goes to the first key
        EXPECT_EQ(keyOrder(), expected);
        if (!kept.empty()) {
            ASSERT_TRUE(store->DBSEEK(kept.back()));
            EXPECT_EQ(padded(text("CUSTOMER")), padded(kept.back()));
        }
        // The file saved at close holds the packed index.
        store->closeAll();
        store = std::make_unique<WorkAreas>(folder.path());
        ASSERT_TRUE(store->DBUSEAREA("appointments"));
        store->DBSETINDEX("customers");
        EXPECT_EQ(keyOrder(), expected);
        store->closeAll();
    }
}

// The saved index is taken only when it belongs to the table as it is now:
// another dBASE tool may have changed the table while the program was shut.
TEST_F(Index, ASavedIndexIsTrustedOnlyWhenItFitsTheTable)
{
    startUp({"Smith", "Adams", "Brown", "Carter"});
    store->closeAll();
    const std::filesystem::path ntx = folder / "customers.ntx";
    const std::string saved = readFile(ntx);
    // Another tool renames record 2 in place.
    auto renameRecord2 = [&](const std::string& from, const std::string& name) {
        std::string table = readFile(folder / "appointments.dbf");
        const std::size_t at = table.find(from);
        ASSERT_NE(at, std::string::npos);
        std::string key = name;
        key.resize(30, ' ');
        table.replace(at, 30, key);
        writeFile(folder / "appointments.dbf", table);
    };

    // 1. Unchanged: start-up takes the file as it is (it is not written again).
    struct stat before {};
    ASSERT_EQ(::stat(ntx.c_str(), &before), 0);
    store = std::make_unique<WorkAreas>(folder.path());
    startUpOn();
    EXPECT_EQ(keyOrder(), (std::vector<std::int64_t>{2, 3, 4, 1}));
    struct stat after {};
    ASSERT_EQ(::stat(ntx.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(readFile(ntx), saved);
    store->closeAll();

    // 2. A key changed, the order still right ("Abbott" still first):
    // attached, with the table's keys; the file put right at close.
    renameRecord2("Adams", "Abbott");
    store = std::make_unique<WorkAreas>(folder.path());
    ASSERT_TRUE(store->DBUSEAREA("appointments"));
    store->DBSETINDEX("customers");
    EXPECT_EQ(keyOrder(), (std::vector<std::int64_t>{2, 3, 4, 1}));
    EXPECT_TRUE(store->DBSEEK("Abbott"));
    EXPECT_FALSE(store->DBSEEK("Adams"));
    store->closeAll();
    EXPECT_NE(readFile(ntx).find("Abbott"), std::string::npos);
    EXPECT_EQ(readFile(ntx).find("Adams"), std::string::npos);

    // 3. A key changed that moves the record ("Zeller" now last): the saved
    // order does not fit. Attaching it is refused; start-up sorts anew.
    renameRecord2("Abbott", "Zeller");
    store = std::make_unique<WorkAreas>(folder.path());
    ASSERT_TRUE(store->DBUSEAREA("appointments"));
    EXPECT_EQ(errorOf([&] { store->DBSETINDEX("customers"); }),
              "Error DBFNTX/1012  Corruption detected: customers.ntx");
    store->closeAll();
    store = std::make_unique<WorkAreas>(folder.path());
    startUpOn();
    EXPECT_EQ(keyOrder(), (std::vector<std::int64_t>{3, 4, 1, 2}));
    EXPECT_TRUE(store->DBSEEK("Zeller"));
    EXPECT_EQ(store->RECNO(), 2);
    store->closeAll();

    // 4. A record more than the file counts: sorted anew as well.
    store = std::make_unique<WorkAreas>(folder.path());
    ASSERT_TRUE(store->DBUSEAREA("appointments"));
    store->DBAPPEND();
    store->assignOfCurrent("CUSTOMER", std::string("Baker"));
    store->DBCLOSEAREA();  // no index attached: the file still counts four
    startUpOn();
    EXPECT_EQ(keyOrder(), (std::vector<std::int64_t>{5, 3, 4, 1, 2}));
}

// Start-up opens the table again after building the index; the index it
// attaches is the file as it is then: one removed meanwhile is missing.
TEST_F(Index, AttachingAfterTheReopenReadsTheFileWhenItChanged)
{
    makeAppointments({"Smith", "Adams"});
    ASSERT_TRUE(store->DBUSEAREA("appointments.dbf"));
    store->DBCREATEINDEX("customers", "customer", "CUSTOMER");
    ASSERT_TRUE(store->DBUSEAREA("appointments.dbf"));
    EXPECT_FALSE(store->current().hasIndex());
    EXPECT_EQ(store->RECNO(), 1);
    std::filesystem::remove(folder / "customers.ntx");
    EXPECT_EQ(errorOf([&] { store->DBSETINDEX("customers"); }),
              "Error DBFNTX/1003  Open error: customers.ntx (DOS Error 2)");
    // Built again, opened again, attached: in key order.
    store->DBCREATEINDEX("customers", "customer", "CUSTOMER");
    ASSERT_TRUE(store->DBUSEAREA("appointments"));
    store->DBSETINDEX("customers");
    EXPECT_EQ(store->RECNO(), 2);
}

}  // namespace
}  // namespace qor::store::testing
