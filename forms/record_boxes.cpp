#include "forms/record_boxes.h"

#include <string>

#include "forms/program.h"
#include "store/field_codec.h"

namespace qor::forms {

namespace {

// "9999999.99" for N10.2, "999999" for N6.0: the widest positive number
// the field's text holds.
std::string largestValue(const store::FieldInfo& field)
{
    const int decimals = field.decimals > 0 ? field.decimals : 0;
    const int wholeDigits = field.width - (decimals > 0 ? decimals + 1 : 0);
    std::string text(static_cast<std::size_t>(wholeDigits > 0 ? wholeDigits : 1), wholeDigits > 0 ? '9' : '0');
    if (decimals > 0) {
        // Appended in place: GCC 12 at -O3 reads the "." + string form as an
        // overlapping copy and -Werror=restrict stops the Release build.
        text += '.';
        text.append(static_cast<std::size_t>(decimals), '9');
    }
    return text;
}

// "-999999.99" for N10.2, "-99999" for N6.0: the most negative number the
// field's text holds, its sign taking one place.
std::string smallestValue(const store::FieldInfo& field)
{
    store::FieldInfo narrower = field;
    narrower.width = field.width - 1;
    return "-" + largestValue(narrower);
}

}  // namespace

void showRecord(Program& p, std::string_view window, std::string_view alias, std::span<const BoxField> boxes)
{
    for (const BoxField& b : boxes)
        p.gui.setValue(window, b.control, p.areas.fieldByAlias(alias, b.field));
}

void storeBoxes(Program& p, std::string_view window, std::string_view alias, std::span<const BoxField> boxes)
{
    for (const BoxField& b : boxes)
        p.areas.assignByAlias(alias, b.field, p.gui.value(window, b.control));
}

void goToNextRecord(Program& p, int area)
{
    store::WorkAreas& a = p.areas;
    a.DBSELECTAREA(area);
    std::int64_t n = a.RECNO() + 1;
    if (n > a.LASTREC())
        n = 1;
    a.DBGOTO(n);
}

void goToPreviousRecord(Program& p, int area)
{
    store::WorkAreas& a = p.areas;
    a.DBSELECTAREA(area);
    std::int64_t n = a.RECNO() - 1;
    if (n < 1)
        n = a.LASTREC();
    a.DBGOTO(n);
}

bool numbersFit(Program& p, std::string_view window, std::string_view alias, std::span<const BoxField> numbers)
{
    for (const BoxField& b : numbers) {
        // Reading the field first names a missing table or field with the
        // store's own error; after it the alias is known to be open.
        p.areas.fieldByAlias(alias, b.field);
        const store::WorkArea& area = *p.areas.findAlias(alias);
        const store::FieldInfo& field = area.fields()[static_cast<std::size_t>(area.fieldIndex(b.field))];
        const Value typed = p.gui.value(window, b.control);
        if (typed.isNumber() && !store::formatNumber(typed.number().value(), field.width, field.decimals)) {
            const bool below = typed.number().value() < 0;
            p.gui.MSGINFO(Value(std::string(b.caption) + " does not fit its field: the " +
                                (below ? "smallest value it holds is " + smallestValue(field)
                                       : "largest value it holds is " + largestValue(field))));
            return false;
        }
    }
    return true;
}

}  // namespace qor::forms
