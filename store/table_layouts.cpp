/*
 * Copies the compile-time table registry into run-time layouts once, on first use, for lookups by
 * name or work area and for making empty table files.
 */
#include "store/table_layouts.h"

#include "store/errors.h"
#include "store/table.h"

namespace qor::store {
namespace {

std::vector<TableLayout> makeLayouts()
{
    std::vector<TableLayout> layouts;
    for (const TableRef* t : tables::kAll) {
        // The reference stays valid while the fields are filled, since the vector grows only on
        // the next pass.
        TableLayout& layout =
            layouts.emplace_back(TableLayout{t->table, t->fileName, t->alias, t->workArea, t->memo, {}});
        for (const FieldLayout& f : t->fields)
            layout.fields.push_back(FieldInfo{std::string(f.name), f.type, f.width, f.decimals});
    }
    return layouts;
}

}  // namespace

std::span<const TableLayout> tableLayouts()
{
    // Never changed afterwards, so returned spans and pointers stay good until static destruction.
    static const std::vector<TableLayout> layouts = makeLayouts();  // constant data, built once
    return layouts;
}

const TableLayout* findLayout(std::string_view table)
{
    // Case matters: "savecart" matches, "SAVECART" gives nullptr.
    for (const TableLayout& layout : tableLayouts())
        if (layout.table == table)
            return &layout;
    return nullptr;
}

const TableLayout& layoutOf(const TableRef& table)
{
    // Matched by work area alone, so each table's number must stay unique.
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
