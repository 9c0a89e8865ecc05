// A field a shop rule or report reads, looked up by name once before its
// scan: a table without it, or holding another kind of field under its
// name, stops with the store's error (BASE/1003 "Variable does not exist",
// DBFNTX/1020 "Data type error") rather than giving a wrong sum or listing.
//
// The program's own fields are named through their table's layout
// (table_layouts.h), so the name itself is checked when compiling; the
// table in the working folder is checked here, when the scan starts.
#pragma once

#include <string_view>

#include "store/errors.h"
#include "store/table_layouts.h"
#include "store/work_area.h"

namespace qor::store {

inline int requiredField(const WorkArea& area, std::string_view name)
{
    const int index = area.fieldIndex(name);
    if (index < 0)
        throw variableError(name);
    return index;
}

inline int requiredField(const WorkArea& area, std::string_view name, FieldType type)
{
    const int index = requiredField(area, name);
    if (area.fields()[static_cast<std::size_t>(index)].type != type)
        throw dataTypeError(name);
    return index;
}

// The field as its layout names it, of whatever kind the table holds.
inline int requiredField(const WorkArea& area, const FieldRef& field)
{
    return requiredField(area, field.name);
}

// The field as its layout names it, and of the kind the layout gives it.
inline int requiredFieldOfItsKind(const WorkArea& area, const FieldRef& field)
{
    return requiredField(area, field.name, field.type);
}

}  // namespace qor::store
