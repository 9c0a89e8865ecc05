// The eight tables of the shop program: file names, fixed work areas,
// aliases and fields with the widths the project's own set-up writes, as
// constant data.
//
// The program itself adapts to whatever widths a table's header says and
// never creates a table; these layouts serve `qortool init`, tests and
// benchmarks, which make tables, and name the fields the program uses.
//
// A field is named through its table: `tables::kCartItems.field("PRICE")`
// is looked up while compiling, so a field the layout does not have stops
// the build (the error names noSuchFieldInThisTable). What the program
// finds in a table's header is still checked when it runs (required_field.h,
// WorkAreas::fieldByAlias): a table made by another tool may lack a field.
#pragma once

#include <array>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "store/field.h"
#include "store/table_format.h"

namespace qor::store {

// One field of a layout: its name as stored (upper case) and its kind and
// widths.
struct FieldLayout {
    std::string_view name;
    FieldType type;
    int width;
    int decimals = 0;
};

// A field named through its table: the alias it is read under and its name.
// Made only by TableRef::field, so it always names a field of the layout.
struct FieldRef {
    std::string_view alias;  // "CARTITEMS"
    std::string_view name;   // "PRICE"
    FieldType type;
};

namespace layout {
constexpr bool sameFieldName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
        if (upper(a[i]) != upper(b[i]))
            return false;
    }
    return true;
}
}  // namespace layout

// Not defined on purpose: reaching it while compiling TableRef::field stops
// the build, and the compiler's message names it.
void noSuchFieldInThisTable();

// Where a table lives while the program runs and how the project's set-up
// makes it: the one statement of each table's work area, alias and fields,
// which start-up, every operation and the layouts below all read (so no
// operation restates an area number or a field name).
struct TableRef {
    std::string_view table;     // "appointments"
    std::string_view fileName;  // "appointments.dbf"
    std::string_view alias;     // "APPOINTMENTS"
    int workArea;               // the area start-up opens it in
    MemoKind memo;
    std::span<const FieldLayout> fields;

    // The field `name` (as stored, upper case) of this table; a name the
    // layout does not have does not compile.
    consteval FieldRef field(std::string_view name) const
    {
        for (const FieldLayout& f : fields)
            if (f.name == name)
                return {alias, f.name, f.type};
        noSuchFieldInThisTable();
        return {};
    }

    // True when every name is one of this table's fields, written in any
    // case (as a browse grid's columns may name them); for static_assert.
    constexpr bool hasFields(std::span<const std::string_view> names) const
    {
        for (std::string_view name : names) {
            bool known = false;
            for (const FieldLayout& f : fields)
                known = known || layout::sameFieldName(f.name, name);
            if (!known)
                return false;
        }
        return true;
    }
};

namespace layout {
constexpr FieldLayout c(std::string_view name, int width)
{
    return {name, FieldType::Character, width};
}
constexpr FieldLayout n(std::string_view name, int width, int decimals)
{
    return {name, FieldType::Numeric, width, decimals};
}
constexpr FieldLayout d(std::string_view name)
{
    return {name, FieldType::Date, 8};
}
constexpr FieldLayout m(std::string_view name)
{
    return {name, FieldType::Memo, 10};
}

inline constexpr std::array kAppointments{c("CUSTOMER", 30), c("DATE", 10), c("TIME", 10), c("COMPLETED", 1)};
inline constexpr std::array kCustomers{c("NAME", 30),     c("STREET", 40),     c("CITY", 25),
                                       c("PROVINCE", 20), c("POSTALCODE", 10), c("PHONE1", 15),
                                       c("PHONE2", 15),   c("EMAIL", 40),      c("MEMO", 40)};
inline constexpr std::array kProducts{c("PRODREF", 10),  c("ITEM", 30),     n("COST", 10, 2),
                                      n("PRICE", 10, 2), c("CATEGORY", 10), n("INSTOCK", 6, 0)};
inline constexpr std::array kServices{c("SERVREF", 10), c("ITEM", 30), n("PRICE", 10, 2)};
inline constexpr std::array kCartItems{c("ITEM", 30), n("PRICE", 10, 2), n("QTY", 8, 2), c("CATSTORE", 10)};
inline constexpr std::array kSaveCart{c("TRANSNAME", 30),  c("ITEM", 30),   n("COST", 10, 2),
                                      n("QUANTITY", 8, 2), d("TRANSACTIO"), c("STOCAT", 10)};
inline constexpr std::array kCompany{c("COMPANY", 40), c("PHONE", 20),   c("EMAIL", 40),    c("WEBSITE", 40),
                                     c("STREET", 40),  c("CITY", 25),    c("PROVINCE", 20), c("POSTAL", 10),
                                     c("GST_NUM", 15), c("PST_NUM", 15), c("BUS_NUM", 15)};
inline constexpr std::array kServiceRecords{c("NAME", 30),  c("PHONE1", 15), c("PHONE2", 15),
                                            c("EMAIL", 40), m("PRODUSED"),   m("SERVNOTE")};
}  // namespace layout

namespace tables {
inline constexpr TableRef kAppointments{"appointments", "appointments.dbf",   "APPOINTMENTS", 1,
                                        MemoKind::None, layout::kAppointments};
inline constexpr TableRef kCustomers{"customers", "customers.dbf", "CUSTOMERS", 3, MemoKind::None, layout::kCustomers};
inline constexpr TableRef kProducts{"products", "products.dbf", "PRODUCTS", 4, MemoKind::None, layout::kProducts};
inline constexpr TableRef kServices{"services", "services.dbf", "SERVICES", 5, MemoKind::None, layout::kServices};
inline constexpr TableRef kCartItems{"cartitems", "cartitems.dbf", "CARTITEMS", 6, MemoKind::None, layout::kCartItems};
// The sales ledger.
inline constexpr TableRef kSaveCart{"savecart", "savecart.dbf", "SAVECART", 7, MemoKind::None, layout::kSaveCart};
inline constexpr TableRef kCompany{"company", "company.dbf", "COMPANY", 8, MemoKind::None, layout::kCompany};
inline constexpr TableRef kServiceRecords{"servicerec",  "servicerec.dbf",       "SERVICEREC", 9,
                                          MemoKind::Dbt, layout::kServiceRecords};

// The eight, in work-area order.
inline constexpr std::array<const TableRef*, 8> kAll{&kAppointments, &kCustomers, &kProducts, &kServices,
                                                     &kCartItems,    &kSaveCart,  &kCompany,  &kServiceRecords};
}  // namespace tables

// A layout as the table files are made from it: the registry's statement
// with its fields as the store's field descriptors.
struct TableLayout {
    std::string_view table;     // "appointments"
    std::string_view fileName;  // "appointments.dbf"
    std::string_view alias;     // "APPOINTMENTS"
    int workArea;               // the area start-up opens it in
    MemoKind memo;
    std::vector<FieldInfo> fields;
};

// The eight layouts in work-area order.
std::span<const TableLayout> tableLayouts();
// The layout of a table of the registry above.
const TableLayout& layoutOf(const TableRef& table);
// The layout of a table by its name ("savecart"); nullptr when unknown.
const TableLayout* findLayout(std::string_view table);

// The customer-name index: its file, key text and key field.
inline constexpr std::string_view kCustomerIndexFile = "customers.ntx";
inline constexpr std::string_view kCustomerIndexKeyText = "customer";
inline constexpr std::string_view kCustomerIndexKeyField = "CUSTOMER";

// Writes an empty table file of the layout (and its memo file) as
// folder/fileName. Never replaces a file: DBFNTX/1004 when one exists.
void createEmptyTable(const std::filesystem::path& folder, const TableLayout& layout);

}  // namespace qor::store
