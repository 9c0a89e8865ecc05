/*
 * Holds the table layouts, the files made from them and the fields named through them to one
 * another. Each layout is written as an empty table, opened in its own work area and compared
 * field by field with what the header gives back. The registry constants are matched against the
 * same layouts while running, and some of their fields while compiling. The last test opens a
 * table that differs from its layout, where positions must come from the file's header.
 */
#include <array>
#include <string_view>

#include "store/required_field.h"
#include "store/table_layouts.h"
#include "store_fixture.h"

namespace qor::store::testing {
namespace {

TEST(Layouts, EveryLayoutMakesATableThatOpensInItsArea)
{
    // The tables stay open together in one WorkAreas, so two layouts with the same alias in
    // different areas would stop the loop with an open error.
    TempFolder folder;
    WorkAreas shop(folder.path());
    for (const TableLayout& layout : tableLayouts()) {
        createEmptyTable(folder.path(), layout);
        shop.DBSELECTAREA(layout.workArea);
        ASSERT_TRUE(shop.DBUSEAREA(layout.table)) << layout.table;
        EXPECT_EQ(shop.current().alias(), layout.alias);
        // Stops here on a different count, because the loop below indexes the opened table's
        // fields by the layout's positions.
        ASSERT_EQ(shop.current().fields().size(), layout.fields.size());
        for (std::size_t i = 0; i < layout.fields.size(); ++i) {
            const FieldInfo& got = shop.current().fields()[i];
            EXPECT_EQ(got.name, layout.fields[i].name);
            EXPECT_EQ(got.type, layout.fields[i].type);
            EXPECT_EQ(got.width, layout.fields[i].width);
            EXPECT_EQ(got.decimals, layout.fields[i].decimals);
        }
        EXPECT_EQ(shop.LASTREC(), 0);
    }
    EXPECT_EQ(tableLayouts().size(), 8u);
    EXPECT_EQ(findLayout("servicerec")->memo, MemoKind::Dbt);
    // An unknown name gives a null pointer, not an error, so a caller has to check before using
    // the layout.
    EXPECT_EQ(findLayout("nothing"), nullptr);
    // Never replaces a table.
    EXPECT_EQ(errorOf([&] { createEmptyTable(folder.path(), *findLayout("company")); }),
              "Error DBFNTX/1004  Create error: company.dbf (DOS Error 17)");
}

TEST(Layouts, MinimumWidthsHold)
{
    // The date text and category text comparisons need these widths.
    struct Case {
        const char* table;
        const char* field;
        int atLeast;
    } cases[] = {{"appointments", "DATE", 10}, {"cartitems", "CATSTORE", 7}, {"savecart", "STOCAT", 7}};
    // The widths are lower bounds: a layout may widen these fields, but a DATE of 9 would fail.
    for (const auto& c : cases) {
        const TableLayout* layout = findLayout(c.table);
        ASSERT_NE(layout, nullptr);
        const auto field = std::find_if(layout->fields.begin(), layout->fields.end(),
                                        [&](const FieldInfo& f) { return f.name == c.field; });
        ASSERT_NE(field, layout->fields.end());
        EXPECT_GE(field->width, c.atLeast) << c.table << "->" << c.field;
    }
}

TEST(Layouts, AliasIsTheUpperCasedNameCutAt63)
{
    // The file keeps its 70-character name and is opened by it; just the alias is cut, from 70 to
    // 63.
    TempFolder folder;
    const std::string longName(70, 'q');
    Table::create(folder / (longName + ".dbf"), MemoKind::None, {C("X", 1)});
    WorkAreas w(folder.path());
    ASSERT_TRUE(w.DBUSEAREA(longName));
    EXPECT_EQ(w.current().alias(), std::string(63, 'Q'));
}

TEST(Layouts, TheRegistryNamesEachLayoutOnceWithItsAreaAliasAndFile)
{
    const TableRef registry[] = {tables::kAppointments, tables::kCustomers, tables::kProducts, tables::kServices,
                                 tables::kCartItems,    tables::kSaveCart,  tables::kCompany,  tables::kServiceRecords};
    // Equal counts make a new layout fail here until it has its own entry in the list above.
    ASSERT_EQ(std::size(registry), tableLayouts().size());
    for (const TableRef& table : registry) {
        const TableLayout& layout = layoutOf(table);
        EXPECT_EQ(layout.table, table.table);
        EXPECT_EQ(layout.fileName, table.fileName);
        EXPECT_EQ(layout.alias, table.alias);
        EXPECT_EQ(layout.workArea, table.workArea);
    }
}

// The program's fields are named through their layouts while compiling:
// the name, alias and kind come from the layout.
static_assert(tables::kCartItems.field("QTY").alias == "CARTITEMS");
static_assert(tables::kCartItems.field("QTY").type == FieldType::Numeric);
static_assert(tables::kSaveCart.field("TRANSACTIO").type == FieldType::Date);
// Names match in lower and mixed case.
static_assert(tables::kCustomers.hasFields(std::array<std::string_view, 2>{"name", "Postalcode"}));
// A name has to match whole: the beginning of POSTALCODE does not count as a field.
static_assert(!tables::kCustomers.hasFields(std::array<std::string_view, 1>{"POSTAL"}));

// A table made by another tool may order, lack or retype the fields the
// layout names: the field is found wherever the header has it, and a
// missing or retyped one stops with the store's error before any record
// is read.
TEST(Layouts, AFieldNamedThroughItsLayoutIsCheckedAgainstTheTableInTheFolder)
{
    TempFolder folder;
    // Against the layout, QTY is character instead of numeric and PRICE is absent.
    Table::create(folder / "cartitems.dbf", MemoKind::None, {C("CATSTORE", 10), C("QTY", 8), C("ITEM", 30)});
    WorkAreas shop(folder.path());
    shop.DBSELECTAREA(tables::kCartItems.workArea);
    ASSERT_TRUE(shop.DBUSEAREA(tables::kCartItems.table));
    const WorkArea& cart = shop.current();
    // Positions count from zero in the file's order: CATSTORE 0, QTY 1, ITEM 2.
    EXPECT_EQ(requiredField(cart, tables::kCartItems.field("ITEM")), 2);
    EXPECT_EQ(requiredField(cart, tables::kCartItems.field("QTY")), 1);  // of whatever kind
    // The stricter lookup finds QTY too, but then compares its kind with the layout's, and
    // character against numeric is the type error.
    EXPECT_EQ(errorOf([&] { requiredFieldOfItsKind(cart, tables::kCartItems.field("QTY")); }),
              "Error DBFNTX/1020  Data type error: QTY");
    EXPECT_EQ(errorOf([&] { requiredField(cart, tables::kCartItems.field("PRICE")); }),
              "Error BASE/1003  Variable does not exist: PRICE");

    // The table was created empty, so the assignment needs a record to go into.
    shop.DBAPPEND();
    shop.assignByAlias(tables::kCartItems.field("ITEM"), Value("Mouse"));
    // ITEM is 30 wide, so only the five characters assigned are compared.
    EXPECT_EQ(shop.fieldByAlias(tables::kCartItems.field("ITEM")).text().substr(0, 5), "Mouse");
    EXPECT_EQ(errorOf([&] { shop.fieldByAlias(tables::kCartItems.field("PRICE")); }),
              "Error BASE/1003  Variable does not exist: PRICE");
}

}  // namespace
}  // namespace qor::store::testing
