/*
 * Runs the record forms from their RecordForm descriptions: opening the window, moving between
 * records, and changing the table through the record rules. Other windows can move the same table,
 * so the code notes which record the boxes show; update and remove go back to it before they
 * write. A change runs in a fixed order: check, write, bring the note up to date where needed,
 * then endChange. Values travel from the boxes through boxValues to records::, and back through
 * showCurrentRecord.
 */
#include "records/windows/record_form.h"

#include <cstdint>
#include <string>

#include "forms/described_window.h"
#include "forms/program.h"
#include "forms/record_on_display.h"

namespace qor::forms {

namespace {

// Ends a change as the form says. `message` is the change's own message and
// `recno` the record to show after it (the end position when 0): while the
// box waited, another window may have moved the table.
void endChange(Program& p, const RecordForm& form, std::string_view message, std::int64_t recno)
{
    switch (form.changeEnd) {
        case ChangeEnd::MessageThenRecord:
            p.gui.MSGINFO(Value(message));
            // Selected again because DBGOTO moves the selected area, and that may have changed
            // while the message waited.
            p.areas.DBSELECTAREA(form.table.workArea);
            // One past the last record is the end position: with 12 records it is 13, in an empty
            // table 1. No record is there, so the boxes come out empty.
            p.areas.DBGOTO(recno > 0 ? recno : p.areas.LASTREC() + 1);
            showCurrentRecord(p, form);
            return;
        case ChangeEnd::NoticeWindow:
            // The table is not moved and the boxes are not refilled, so `message` and `recno` play
            // no part in this ending.
            p.gui.JOBCOMPLETED();
            return;
    }
}

}  // namespace

void openRecordForm(Program& p, const RecordForm& form)
{
    if (p.gui.raiseIfOpen(form.window))
        return;
    const WindowDescription window{.name = form.window,
                                   .col = form.col,
                                   .row = form.row,
                                   .width = form.width,
                                   .height = form.height,
                                   .controls = form.controls};
    WindowBuilder(p.gui, window, {}).end();
    p.gui.center(form.window);
    // This only settles which area is selected and where it stands; no case fills the boxes. That
    // happens when an arrow or a change calls showCurrentRecord.
    switch (form.onOpen) {
        case TableOnOpen::AsItWas:
            break;
        case TableOnOpen::Selected:
            p.areas.DBSELECTAREA(form.table.workArea);
            break;
        case TableOnOpen::FirstRecord:
            p.areas.DBSELECTAREA(form.table.workArea);
            p.areas.DBGOTO(1);
            break;
    }
    p.gui.activate(form.window);
}

void showCurrentRecord(Program& p, const RecordForm& form)
{
    OperationScope scope(p, std::string(form.showOperation));
    showRecord(p, form.window, form.table.alias, form.boxes);
    // Noted after the boxes are filled, while the table still stands on that record; goBackToShown
    // relies on this note.
    noteShown(p, form.window, form.table.alias);
}

void addRecord(Program& p, const RecordForm& form)
{
    p.areas.DBSELECTAREA(form.table.workArea);
    if (!numbersFit(p, form.window, form.table.alias, form.numbers))
        return;
    // The boxes are read in two parts so that the fixed text lands between them. For products,
    // with afterBoxes 4, that is four values, CATEGORY, then one more, six in all; with 0 this
    // first part is empty. afterBoxes must not exceed the number of boxes, which first() and
    // subspan() require.
    std::vector<records::FieldValue> values = boxValues(p, form.window, form.boxes.first(form.added.afterBoxes));
    if (!form.added.field.empty())
        values.push_back({form.added.field, Value(form.added.text)});
    for (records::FieldValue& v : boxValues(p, form.window, form.boxes.subspan(form.added.afterBoxes)))
        values.push_back(std::move(v));
    const std::int64_t added = records::addRecord(p, form.table, values);
    // The boxes now show what the new record holds.
    noteShown(p, form.window, form.table.alias);
    endChange(p, form, form.messages.added, added);
}

void updateRecord(Program& p, const RecordForm& form)
{
    p.areas.DBSELECTAREA(form.table.workArea);
    // Puts the table back on the record the operator sees, wherever it has been moved since. When
    // it returns false, nothing is written.
    if (!goBackToShown(p, form.window, form.table.alias))
        return;
    if (!numbersFit(p, form.window, form.table.alias, form.numbers))
        return;
    // Kept in a variable because the table may stand elsewhere by the time endChange shows the
    // record again.
    const std::int64_t shown = p.areas.RECNO();
    records::updateRecord(p, form.table, shown, boxValues(p, form.window, form.boxes));
    endChange(p, form, form.messages.updated, shown);
}

void removeRecord(Program& p, const RecordForm& form)
{
    p.areas.DBSELECTAREA(form.table.workArea);
    if (!goBackToShown(p, form.window, form.table.alias))
        return;
    // RECNO() is the displayed record here, thanks to goBackToShown above. The result is 0 when
    // the last record has gone, which endChange takes as the end position.
    const std::int64_t current = records::removeRecord(p, form.table, p.areas.RECNO());
    // The boxes still hold the removed values, which no record has now.
    noteNoneShown(p, form.window, form.table.alias);
    // After the pack the first remaining record is current.
    endChange(p, form, form.messages.removed, current);
}

void eraseTable(Program& p, const RecordForm& form)
{
    // No area is selected beforehand, since the record rule does that itself, and no shown record
    // is required because the whole table goes.
    records::eraseTable(p, form.table);
    noteNoneShown(p, form.window, form.table.alias);
    endChange(p, form, form.messages.erased, 0);
}

// Reads the boxes by name, so the window must still exist. The result keeps the order of `boxes`,
// which becomes the order of writing, and its field names are views that must not outlive the
// texts they point to.
std::vector<records::FieldValue> boxValues(Program& p, std::string_view window, std::span<const BoxField> boxes)
{
    std::vector<records::FieldValue> values;
    values.reserve(boxes.size());
    for (const BoxField& b : boxes)
        values.push_back({b.field, p.gui.valueByName(window, b.control)});
    return values;
}

void showNextRecord(Program& p, const RecordForm& form)
{
    // The move comes first because showCurrentRecord shows whatever record the table stands on.
    // Text typed but not stored is replaced.
    goToNextRecord(p, form.table.workArea);
    showCurrentRecord(p, form);
}

void showPreviousRecord(Program& p, const RecordForm& form)
{
    goToPreviousRecord(p, form.table.workArea);
    showCurrentRecord(p, form);
}

}  // namespace qor::forms
