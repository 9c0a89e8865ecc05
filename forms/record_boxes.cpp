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

bool numberFits(Program& p, const store::WorkArea& area, int fieldIndex, std::string_view caption, const Value& value)
{
    const store::FieldInfo& field = area.fields()[static_cast<std::size_t>(fieldIndex)];
    if (!value.isNumber() || field.type != store::FieldType::Numeric ||
        store::formatNumber(value.number().value(), field.width, field.decimals))
        return true;
    p.gui.MSGINFO(
        Value(std::string(caption) + " does not fit its field: the largest value it holds is " + largestValue(field)));
    return false;
}

bool numberFits(Program& p, std::string_view alias, std::string_view field, std::string_view caption,
                const Value& value)
{
    // Reading the field first names a missing table or field with the
    // store's own error; after it the alias is known to be open.
    p.areas.fieldByAlias(alias, field);
    const store::WorkArea& area = *p.areas.findAlias(alias);
    return numberFits(p, area, area.fieldIndex(field), caption, value);
}

bool numbersFit(Program& p, std::string_view window, std::string_view alias, std::span<const BoxField> numbers)
{
    for (const BoxField& b : numbers)
        if (!numberFits(p, alias, b.field, b.caption, p.gui.value(window, b.control)))
            return false;
    return true;
}

}  // namespace qor::forms
