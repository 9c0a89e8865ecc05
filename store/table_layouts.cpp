#include "store/table_layouts.h"

#include "store/errors.h"
#include "store/table.h"

namespace qor::store {
namespace {

FieldInfo c(const char* name, int width)
{
    return FieldInfo{name, FieldType::Character, width, 0};
}
FieldInfo n(const char* name, int width, int decimals)
{
    return FieldInfo{name, FieldType::Numeric, width, decimals};
}
FieldInfo d(const char* name)
{
    return FieldInfo{name, FieldType::Date, 8, 0};
}
FieldInfo m(const char* name)
{
    return FieldInfo{name, FieldType::Memo, 10, 0};
}

std::vector<TableLayout> makeLayouts()
{
    return {
        {tables::kAppointments.table,
         tables::kAppointments.fileName,
         tables::kAppointments.alias,
         tables::kAppointments.workArea,
         MemoKind::None,
         {c("CUSTOMER", 30), c("DATE", 10), c("TIME", 10), c("COMPLETED", 1)}},
        {tables::kCustomers.table,
         tables::kCustomers.fileName,
         tables::kCustomers.alias,
         tables::kCustomers.workArea,
         MemoKind::None,
         {c("NAME", 30), c("STREET", 40), c("CITY", 25), c("PROVINCE", 20), c("POSTALCODE", 10), c("PHONE1", 15),
          c("PHONE2", 15), c("EMAIL", 40), c("MEMO", 40)}},
        {tables::kProducts.table,
         tables::kProducts.fileName,
         tables::kProducts.alias,
         tables::kProducts.workArea,
         MemoKind::None,
         {c("PRODREF", 10), c("ITEM", 30), n("COST", 10, 2), n("PRICE", 10, 2), c("CATEGORY", 10), n("INSTOCK", 6, 0)}},
        {tables::kServices.table,
         tables::kServices.fileName,
         tables::kServices.alias,
         tables::kServices.workArea,
         MemoKind::None,
         {c("SERVREF", 10), c("ITEM", 30), n("PRICE", 10, 2)}},
        {tables::kCartItems.table,
         tables::kCartItems.fileName,
         tables::kCartItems.alias,
         tables::kCartItems.workArea,
         MemoKind::None,
         {c("ITEM", 30), n("PRICE", 10, 2), n("QTY", 8, 2), c("CATSTORE", 10)}},
        {tables::kSaveCart.table,
         tables::kSaveCart.fileName,
         tables::kSaveCart.alias,
         tables::kSaveCart.workArea,
         MemoKind::None,
         {c("TRANSNAME", 30), c("ITEM", 30), n("COST", 10, 2), n("QUANTITY", 8, 2), d("TRANSACTIO"), c("STOCAT", 10)}},
        {tables::kCompany.table,
         tables::kCompany.fileName,
         tables::kCompany.alias,
         tables::kCompany.workArea,
         MemoKind::None,
         {c("COMPANY", 40), c("PHONE", 20), c("EMAIL", 40), c("WEBSITE", 40), c("STREET", 40), c("CITY", 25),
          c("PROVINCE", 20), c("POSTAL", 10), c("GST_NUM", 15), c("PST_NUM", 15), c("BUS_NUM", 15)}},
        {tables::kServiceRecords.table,
         tables::kServiceRecords.fileName,
         tables::kServiceRecords.alias,
         tables::kServiceRecords.workArea,
         MemoKind::Dbt,
         {c("NAME", 30), c("PHONE1", 15), c("PHONE2", 15), c("EMAIL", 40), m("PRODUSED"), m("SERVNOTE")}},
    };
}

}  // namespace

std::span<const TableLayout> tableLayouts()
{
    static const std::vector<TableLayout> layouts = makeLayouts();  // constant data, built once
    return layouts;
}

const TableLayout* findLayout(std::string_view table)
{
    for (const TableLayout& layout : tableLayouts())
        if (layout.table == table)
            return &layout;
    return nullptr;
}

const TableLayout& layoutOf(const TableRef& table)
{
    for (const TableLayout& layout : tableLayouts())
        if (layout.workArea == table.workArea)
            return layout;
    throw misuseError("Table registry: the layouts disagree with it");
}

void createEmptyTable(const std::filesystem::path& folder, const TableLayout& layout)
{
    Table::create(folder / layout.fileName, layout.memo, layout.fields);
}

}  // namespace qor::store
