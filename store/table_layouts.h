// The eight tables of the shop program: file names, fixed work areas,
// aliases and fields with the widths the project's own set-up writes.
//
// The program itself adapts to whatever widths a table's header says and
// never creates a table; these layouts serve `qortool init`, tests and
// benchmarks, which make tables, and name the fields the program uses.
#pragma once

#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "store/field.h"
#include "store/table_format.h"

namespace qor::store {

// Where a table lives while the program runs: the one statement of each
// table's work area and alias, which start-up, every operation and the
// layouts below all read (so no operation restates an area number).
struct TableRef {
    std::string_view table;     // "appointments"
    std::string_view fileName;  // "appointments.dbf"
    std::string_view alias;     // "APPOINTMENTS"
    int workArea;               // the area start-up opens it in
};

namespace tables {
inline constexpr TableRef kAppointments{"appointments", "appointments.dbf", "APPOINTMENTS", 1};
inline constexpr TableRef kCustomers{"customers", "customers.dbf", "CUSTOMERS", 3};
inline constexpr TableRef kProducts{"products", "products.dbf", "PRODUCTS", 4};
inline constexpr TableRef kServices{"services", "services.dbf", "SERVICES", 5};
inline constexpr TableRef kCartItems{"cartitems", "cartitems.dbf", "CARTITEMS", 6};
inline constexpr TableRef kSaveCart{"savecart", "savecart.dbf", "SAVECART", 7};  // the sales ledger
inline constexpr TableRef kCompany{"company", "company.dbf", "COMPANY", 8};
inline constexpr TableRef kServiceRecords{"servicerec", "servicerec.dbf", "SERVICEREC", 9};
}  // namespace tables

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
