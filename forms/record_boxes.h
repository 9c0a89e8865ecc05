// What the record forms share: the pairs of box and field they copy, the
// arrows that wrap around the table, and the check that the numbers typed
// fit their numeric fields before a record is written.
#pragma once

#include <span>
#include <string_view>

#include "core/value.h"
#include "forms/window_description.h"
#include "store/table_layouts.h"

namespace qor::store {
class WorkArea;
}

namespace qor::forms {

class Program;

// One text or numeric box and the field of the form's table it shows.
// `caption` is the label the operator reads beside the box (used when a
// number does not fit).
struct BoxField {
    std::string_view control;
    std::string_view field;
    std::string_view caption = {};
};

// True when every box is a text, numeric or rich edit box of `window` and
// every field one of `table`'s layout: a window checks its boxes with
// static_assert, so a misspelt box or field name stops the build.
constexpr bool boxesFit(const WindowDescription& window, const store::TableRef& table, std::span<const BoxField> boxes)
{
    using Kind = ControlDescription::Kind;
    for (const BoxField& b : boxes) {
        const ControlDescription* c = window.find(b.control);
        if (c == nullptr || (c->kind != Kind::TextBox && c->kind != Kind::NumericBox && c->kind != Kind::RichEdit))
            return false;
        bool known = false;
        for (const store::FieldLayout& f : table.fields)
            known = known || f.name == b.field;
        if (!known)
            return false;
    }
    return true;
}

// Writes the fields of `alias`'s current record into the boxes of `window`,
// in order, whichever work area is selected.
void showRecord(Program& p, std::string_view window, std::string_view alias, std::span<const BoxField> boxes);

// Selects `area` and goes to the next record, or the first after the last;
// on an empty table the end position.
void goToNextRecord(Program& p, int area);
// Selects `area` and goes to the previous record, or the last before the
// first; on an empty table the end position.
void goToPreviousRecord(Program& p, int area);

// True when every numeric box of `numbers` holds a number its field of
// `alias` can store (the width and decimals come from the table's header).
// Otherwise shows a message box naming the first box's caption and the
// largest value its field holds (the smallest, for a number below it), and
// returns false: the caller then writes nothing.
bool numbersFit(Program& p, std::string_view window, std::string_view alias, std::span<const BoxField> numbers);
// The same check for one value about to be written to `field` of `alias`
// (a non-number always passes here): false after the message box naming
// `caption`.
bool numberFits(Program& p, std::string_view alias, std::string_view field, std::string_view caption,
                const Value& value);

}  // namespace qor::forms
