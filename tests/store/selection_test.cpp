/*
 * Checks how a work area is chosen by number, letter or alias, and how a field name is resolved
 * through an alias, the current area or the public variables. SetUp leaves customers in area 1,
 * cartitems in area 3 and the empty area 5 selected, so area 2 is the lowest empty one, which
 * several expected results rely on.
 */
#include "store_fixture.h"

namespace qor::store::testing {
namespace {

class Selection : public StoreTest {
protected:
    void SetUp() override
    {
        makeTable("customers.dbf", {C("NAME", 30)});
        makeTable("cartitems.dbf", {C("ITEM", 30)});
        store->DBSELECTAREA(1);
        ASSERT_TRUE(store->DBUSEAREA("customers"));  // area 1
        store->DBSELECTAREA(3);
        ASSERT_TRUE(store->DBUSEAREA("cartitems"));  // area 3
        store->DBSELECTAREA(5);
    }
};

TEST_F(Selection, NumbersLettersAndAliases)
{
    // Leading digits decide and the rest is dropped, so "12abc" gives 12. A to K stand for areas 1
    // to 11, while "M", "0" and numbers above 65534 take the lowest empty area, 2. Aliases match
    // whatever their letter case or surrounding spaces.
    struct Case {
        const char* text;
        int area;
    } cases[] = {
        {"1", 1},  {"  7", 7},       {"12abc", 12},       {"65534", 65534},
        {"0", 2},  {"65535", 2},     {"999999999999", 2}, {"a", 1},
        {"C", 3},  {"k", 11},        {"K rest", 11},      {"M", 2},
        {"m ", 2}, {"customers", 1}, {"CartItems", 3},    {"  CUSTOMERS  ", 1},
    };
    for (const Case& c : cases) {
        // Going back to 5, which no case expects, shows up a selection that did nothing.
        store->DBSELECTAREA(5);
        store->DBSELECTAREA(std::string_view(c.text));
        EXPECT_EQ(store->currentNumber(), c.area) << c.text;
    }
}

TEST_F(Selection, NumberZeroAndBeyondPickTheLowestEmptyArea)
{
    for (int n : {0, 65535, -1, 70000}) {
        store->DBSELECTAREA(5);
        store->DBSELECTAREA(n);
        EXPECT_EQ(store->currentNumber(), 2) << n;
    }
    store->DBSELECTAREA(2);
    makeTable("services.dbf", {C("ITEM", 10)});
    // Fills area 2, so with 1 and 3 taken the next lowest empty area is 4.
    ASSERT_TRUE(store->DBUSEAREA("services"));
    store->DBSELECTAREA(0);
    EXPECT_EQ(store->currentNumber(), 4);
    store->DBSELECTAREA(65534);
    EXPECT_EQ(store->currentNumber(), 65534);
}

TEST_F(Selection, UnknownAliasIsAnError)
{
    EXPECT_EQ(errorOf([&] { store->DBSELECTAREA(std::string_view("products")); }),
              "Error BASE/1002  Alias does not exist: PRODUCTS");
    // Unlike its neighbours K and M, a lone L is looked up as an alias.
    EXPECT_EQ(errorOf([&] { store->DBSELECTAREA(std::string_view("L")); }), "Error BASE/1002  Alias does not exist: L");
    EXPECT_EQ(store->currentNumber(), 5);
}

TEST_F(Selection, FieldNamingByAliasFieldAndBareName)
{
    store->DBSELECTAREA(std::string_view("customers"));
    store->DBAPPEND();
    store->assignOfCurrent("name", std::string("Smith"));
    store->DBSELECTAREA(std::string_view("cartitems"));
    store->DBAPPEND();
    store->assignByAlias("customers", "NAME", std::string("Adams"));
    EXPECT_EQ(store->currentNumber(), 3);
    EXPECT_EQ(store->fieldByAlias("CUSTOMERS", "name").text().substr(0, 5), "Adams");
    store->assignOfCurrent("ITEM", std::string("Mouse"));
    // The alias "field" means the current area, here cartitems.
    EXPECT_EQ(store->fieldByAlias("field", "item").text().substr(0, 5), "Mouse");

    PublicVariables vars;
    vars.assign("ITEM", std::string("variable"));
    vars.assign("STOCNAME", std::string("Jones"));
    // Declared but never assigned, so it reads as false below.
    vars.declare("CUSTNAME");
    EXPECT_EQ(store->bareName("item", vars).text().substr(0, 5), "Mouse");  // the field wins
    EXPECT_EQ(store->bareName("stocname", vars).text(), "Jones");
    EXPECT_EQ(store->bareName("custname", vars), Value(false));

    struct Case {
        std::function<void()> body;
        const char* message;
    } cases[] = {
        {[&] { store->fieldByAlias("products", "ITEM"); }, "Error BASE/1002  Alias does not exist: PRODUCTS"},
        {[&] { store->assignByAlias("products", "ITEM", Value()); }, "Error BASE/1002  Alias does not exist: PRODUCTS"},
        {[&] { store->fieldByAlias("customers", "street"); }, "Error BASE/1003  Variable does not exist: STREET"},
        {[&] { store->fieldOfCurrent("name"); }, "Error BASE/1003  Variable does not exist: NAME"},
        {[&] { store->bareName("nothing", vars); }, "Error BASE/1003  Variable does not exist: NOTHING"},
        {[&] {
             // This case changes the current area, so it must stay last: the earlier
             // fieldOfCurrent case needs cartitems selected.
             store->DBSELECTAREA(2);
             store->fieldOfCurrent("item");
         },
         "Error BASE/1003  Variable does not exist: ITEM"},
    };
    for (auto& c : cases)
        EXPECT_EQ(errorOf(c.body), c.message);
}

}  // namespace
}  // namespace qor::store::testing
