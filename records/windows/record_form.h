// A record form: one window over one table, its boxes showing a record, with
// buttons that add the boxes as a new record, overwrite and remove the
// record on display and erase the whole table, and two arrow pictures that
// page through the table. The customers, products and services forms are
// each one RecordForm description (their window, table, boxes, messages)
// and eight thin operations that hand it to the functions below; where the
// forms differ, the description says so as data.
//
// Promises, for every record form:
//  - Every button and arrow selects the form's work area first and reads
//    and writes the fields by alias, so another window open beside it, or
//    a work area selected in between, is never disturbed.
//  - The window opens with its boxes as defined (empty); a record is shown
//    only after an arrow or a button.
//  - "Update" and "Remove" act on the record on display
//    (record_on_display.h), going back to it when another window moved the
//    table meanwhile; with none on display (right after opening, after
//    "Delete All", or after a "Remove" that leaves the removed values
//    shown) they write and delete nothing and say "No record is shown.".
//  - The numbers listed in `numbers` are checked to fit their fields before
//    "Add" and "Update" write anything (record_boxes.h: numbersFit); a
//    number that does not fit writes nothing and ends nothing.
//  - Text longer than a field is stored cut to the field's width (the
//    store's rule).
//  - The arrows wrap: right on the last record shows the first, left on the
//    first shows the last; on an empty table both show empty boxes.
//  - No confirmation is asked.
//
// Operations started by a control or the menu are named on the operation
// stack by their action; the showing operation (`showOperation`), which the
// others call, names itself.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "forms/record_boxes.h"
#include "forms/window_description.h"
#include "forms/window_spec.h"
#include "records/record_rules.h"
#include "store/table_layouts.h"

namespace qor::forms {

class Program;

// One control of a form's window (window_description.h). The window
// defines them in the order given, which is also the tab order; the form's
// control list is written in the words of forms::control.
using FormControl = ControlDescription;
namespace form = control;

// Where the form's table stands once the window opens.
enum class TableOnOpen {
    AsItWas,      // neither moved nor selected
    Selected,     // selected, at the record it was on
    FirstRecord,  // selected and at record 1
};

// How a change ("Add", "Update", "Remove", "Delete All") ends.
enum class ChangeEnd {
    // Its message box, then the record current after the change shown (after
    // "Remove" the first remaining one; after "Delete All" empty boxes):
    // the boxes always show the record as stored.
    MessageThenRecord,
    // The notice window; the boxes keep what they show ("Remove" leaves the
    // removed values, with no record on display).
    NoticeWindow,
};

// The message of each change, for ChangeEnd::MessageThenRecord.
struct ChangeMessages {
    std::string_view added = {};
    std::string_view updated = {};
    std::string_view removed = {};
    std::string_view erased = {};
};

// A field "Add" fills with fixed text, written after the first
// `afterBoxes` boxes (the other operations leave it alone).
struct FixedField {
    std::string_view field = {};  // empty: none
    std::string_view text = {};
    std::size_t afterBoxes = 0;
};

struct RecordForm {
    std::string_view window;
    int col, row, width, height;  // outer place and size (window_spec.h)
    store::TableRef table;
    std::span<const FormControl> controls;
    std::span<const BoxField> boxes;    // in the order the operations copy them
    std::span<const BoxField> numbers;  // checked to fit before a write
    std::string_view showOperation;     // the showing operation's name
    TableOnOpen onOpen;
    ChangeEnd changeEnd;
    ChangeMessages messages = {};
    FixedField added = {};
};

// True when the description holds together: every box is a text or numeric
// box of the window showing a field of the form's table (as its layout
// names it), the fixed field one of the table's too, every number one of
// the boxes, a numeric box with a
// caption, the fixed field's place within the boxes, and a message for each
// change when a change ends with one. Each form checks its own description
// with static_assert, so a misspelt control or field name stops the build.
constexpr bool wellFormed(const RecordForm& form)
{
    const auto find = [&form](std::string_view control) -> const FormControl* {
        for (const FormControl& c : form.controls)
            if (c.name == control)
                return &c;
        return nullptr;
    };
    const auto isField = [&form](std::string_view field) {
        for (const store::FieldLayout& f : form.table.fields)
            if (f.name == field)
                return true;
        return false;
    };
    for (const BoxField& b : form.boxes) {
        const FormControl* c = find(b.control);
        if (c == nullptr || (c->kind != FormControl::Kind::TextBox && c->kind != FormControl::Kind::NumericBox))
            return false;
        if (!isField(b.field))
            return false;
    }
    if (!form.added.field.empty() && !isField(form.added.field))
        return false;
    for (const BoxField& n : form.numbers) {
        const FormControl* c = find(n.control);
        bool isBox = false;
        for (const BoxField& b : form.boxes)
            isBox = isBox || (b.control == n.control && b.field == n.field);
        if (!isBox || c->kind != FormControl::Kind::NumericBox || n.caption.empty())
            return false;
    }
    if (form.added.afterBoxes > form.boxes.size())
        return false;
    const ChangeMessages& m = form.messages;
    return form.changeEnd != ChangeEnd::MessageThenRecord ||
           !(m.added.empty() || m.updated.empty() || m.removed.empty() || m.erased.empty());
}

// The menu's operation: defines, centres and activates the window; returns
// when it has been released. Asked for while open, brings it to the front.
void openRecordForm(Program& p, const RecordForm& form);
// The table's current record into the boxes; it becomes the record on
// display.
void showCurrentRecord(Program& p, const RecordForm& form);
// The buttons: each reads the boxes, hands their values to the record rule
// (records/record_rules.h), whose unit of work commits before the change
// ends with its message or the notice window.
void addRecord(Program& p, const RecordForm& form);
void updateRecord(Program& p, const RecordForm& form);
void removeRecord(Program& p, const RecordForm& form);
void eraseTable(Program& p, const RecordForm& form);
void showNextRecord(Program& p, const RecordForm& form);
void showPreviousRecord(Program& p, const RecordForm& form);

// What `boxes` of `window` hold, as the values of their fields, in order.
std::vector<records::FieldValue> boxValues(Program& p, std::string_view window, std::span<const BoxField> boxes);

}  // namespace qor::forms
