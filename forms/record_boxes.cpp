/*
 * Moves values from a table's current record to a window's boxes, steps through the table with
 * wrap-around, and checks typed numbers against their fields. The stepping functions leave their
 * area selected, while the others work by alias.
 */
#include "forms/record_boxes.h"

#include <string>

#include "forms/field_fit.h"
#include "forms/program.h"

namespace qor::forms {

void showRecord(Program& p, std::string_view window, std::string_view alias, std::span<const BoxField> boxes)
{
    for (const BoxField& b : boxes)
        p.gui.setValueByName(window, b.control, p.areas.fieldByAlias(alias, b.field));
}

void goToNextRecord(Program& p, int area)
{
    store::WorkAreas& a = p.areas;
    a.DBSELECTAREA(area);
    std::int64_t n = a.RECNO() + 1;
    // With 5 records, stepping on from record 5 gives 6, which becomes 1.
    if (n > a.LASTREC())
        n = 1;
    a.DBGOTO(n);
}

void goToPreviousRecord(Program& p, int area)
{
    store::WorkAreas& a = p.areas;
    a.DBSELECTAREA(area);
    std::int64_t n = a.RECNO() - 1;
    // From record 1 this gives 0, which becomes the last record; an empty table leaves 0.
    if (n < 1)
        n = a.LASTREC();
    a.DBGOTO(n);
}

bool numberFits(Program& p, std::string_view alias, std::string_view field, std::string_view caption,
                const Value& value)
{
    if (!value.isNumber())
        return true;
    // Reading the field first names a missing table or field with the
    // store's own error; after it the alias is known to be open.
    p.areas.fieldByAlias(alias, field);
    const store::WorkArea& area = *p.areas.findAlias(alias);
    if (const auto message = misfit(caption, area.fields()[static_cast<std::size_t>(area.fieldIndex(field))], value)) {
        // The message is shown here, so callers just stop on false.
        p.gui.MSGINFO(Value(*message));
        return false;
    }
    return true;
}

bool numbersFit(Program& p, std::string_view window, std::string_view alias, std::span<const BoxField> numbers)
{
    // Stops at the first misfit, so the operator sees one message at a time.
    for (const BoxField& b : numbers)
        if (!numberFits(p, alias, b.field, b.caption, p.gui.valueByName(window, b.control)))
            return false;
    return true;
}

}  // namespace qor::forms
