// A browse grid: a table viewer bound to a work area.
//
// It opens scrolled to the table's current record (empty when the table is
// at its end position); the highlighted row is the record a pick list
// chooses. With the program's browse synchronisation on, moving the
// highlight makes that record current in its table; the selected work area
// stays as it was.
//
// Switches: allow edit (double-click, F2 or Enter edits a cell in place;
// Enter or Ctrl+W writes it to that field of that record, Escape cancels),
// allow append (Alt+A appends a blank record and opens the editor on it),
// allow delete (Delete asks "Are you sure ?" in a yes/no box titled "Delete
// Record"; yes marks the record deleted and the row stays), lock (always
// granted to this single-user program). With allow edit off, a double-click
// runs the grid's double-click action. Edits, appends and deletes leave the
// table's current record where it was.
#pragma once

#include <QTableView>
#include <cstdint>
#include <memory>
#include <string>

#include "forms/window_spec.h"

namespace qor::forms {

class Program;
class BrowseModel;

class BrowseGrid : public QTableView {
public:
    BrowseGrid(QWidget* parent, Program& program, std::string windowName, BrowseSpec spec);
    ~BrowseGrid() override;

    // Reads the rows when the window is activated.
    void fill();
    // Re-reads the rows, keeping the highlighted record.
    void refresh();

    std::int64_t highlightedRecord() const;    // 0: no row highlighted
    void highlightRecord(std::int64_t recno);  // 0: none
    // Highlights a row (0-based), as the operator's click or arrow keys do.
    void highlightRow(int row);
    // What a double-click on a cell does (edit in place, or the action).
    void doubleClickCell(int row, int column);
    // Opens the in-place editor on a cell (allow edit only).
    bool editCell(int row, int column);
    // Column of a header text or field expression (case-insensitive), or -1.
    int columnNamed(std::string_view name) const;
    BrowseModel& model() const { return *model_; }
    const BrowseSpec& spec() const { return spec_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void runGridAction(std::string_view what, const std::function<void()>& body);
    void writeCell(const QModelIndex& index, const QString& text);
    void appendRecord();
    void deleteHighlighted();
    void synchronise(const QModelIndex& current);
    void showFirstRow(std::int64_t recno);

    Program& program_;
    std::string windowName_;
    BrowseSpec spec_;
    std::unique_ptr<BrowseModel> model_;
    friend class BrowseDelegate;
};

}  // namespace qor::forms
