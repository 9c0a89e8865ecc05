// The fields a report reads, looked up once before its scan: a table
// without one, or holding another kind of field under its name, stops the
// report with the store's error (BASE/1003 "Variable does not exist",
// DBFNTX/1020 "Data type error") rather than printing a wrong listing.
#pragma once

#include <string_view>

#include "store/errors.h"
#include "store/work_area.h"

namespace qor::reports {

inline int requiredField(const store::WorkArea& area, std::string_view name)
{
    const int index = area.fieldIndex(name);
    if (index < 0)
        throw store::variableError(name);
    return index;
}

inline int requiredField(const store::WorkArea& area, std::string_view name, store::FieldType type)
{
    const int index = requiredField(area, name);
    if (area.fields()[static_cast<std::size_t>(index)].type != type)
        throw store::dataTypeError(name);
    return index;
}

}  // namespace qor::reports
