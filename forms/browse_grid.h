// A browse grid: a table viewer bound to a work area.
//
// It opens scrolled to the table's current record (empty when the table is
// at its end position); the highlighted row is the record a pick list
// chooses. With the program's browse synchronisation on, moving the
// highlight makes that record current in its table; the selected work area
// stays as it was.
//
// Switches: allow edit (double-click, F2 or Enter edits a cell in place;
// Enter or Ctrl+W writes it to that field of that record, Escape cancels;
// a cell over a numeric field takes what a numeric box takes, and a key or
// paste it cannot take is refused as text_entry.h says),
// allow append (Alt+A appends a blank record and opens the editor on it),
// allow delete (Delete asks "Are you sure ?" in a yes/no box titled "Delete
// Record"; yes marks the record deleted and the row stays), lock (always
// granted to this single-user program). With allow edit off, a double-click
// runs the grid's double-click action. Edits, appends and deletes leave the
// table's current record where it was. An edit too wide for its field is
// refused with a message naming the column, the record keeping its value;
// a record whose key changed moves to its place in the order, and the
// highlight and the keyboard cursor go with it.
//
// The view holds one page of rows at a time (see BrowseModel); the grid's
// own scroll bar, the arrow, Page Up/Down, Home and End keys and the wheel
// move the page over the whole table, so opening and scrolling cost the
// same over a thousand records or a million.
//
// Every change to a table (edit, append, delete, the synchronised move) and
// the double-click action are posted through the Gui's dispatcher with the
// record numbers and text they need (gui.h); none runs inside the view's or
// the editor's event handler.
#pragma once

#include <QTableView>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "forms/window_spec.h"

class QScrollBar;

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

    // Rows are counted over the whole table (order positions), not the page.
    std::int64_t rowCount() const;
    std::int64_t highlightedRecord() const;    // 0: no row highlighted
    void highlightRecord(std::int64_t recno);  // 0: none
    // Highlights a row (0-based order position), as the operator's click or
    // arrow keys do, scrolling it into view.
    void highlightRow(std::int64_t row);
    // What a double-click on a cell does (edit in place, or the action).
    void doubleClickCell(std::int64_t row, int column);
    // Opens the in-place editor on a cell (allow edit only).
    bool editCell(std::int64_t row, int column);
    QString cellText(std::int64_t row, int column) const;
    // Column of a header text or field expression (case-insensitive), or -1.
    int columnNamed(std::string_view name) const;
    BrowseModel& model() const { return *model_; }
    // Posts the in-place edit of `column` of record `recno` to `text`
    // (the editor's commit), and runs it (inside the action).
    void postEdit(std::int64_t recno, int column, const QString& text);
    void writeRecord(std::int64_t recno, int column, const QString& text);
    // Appends a blank record and opens the editor on it (inside an action).
    void appendRecord();
    // Asks, then marks record `recno` deleted (inside an action).
    void deleteRecord(std::int64_t recno);
    // The bar that moves the page over the table.
    QScrollBar* pageScrollBar() const { return pageBar_; }
    const BrowseSpec& spec() const { return spec_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

private:
    // Posts `body` as this grid's action `what`; it runs on the grid found
    // again by its window's and its own name, and not at all when gone.
    void postGridAction(std::string_view what, std::function<void(BrowseGrid&)> body);
    void rowChosen(const QModelIndex& current);
    // Rows fully visible in the viewport.
    int visibleRows() const;
    // Moves the page so that order position `row` is on it.
    void bringIntoView(std::int64_t row);
    // Moves the page to start at `base` and puts the highlight and the
    // keyboard cursor back on their rows when they are on the page.
    void showPage(std::int64_t base);
    void updateScrollBar();

    Program& program_;
    std::string windowName_;
    BrowseSpec spec_;
    BrowseModel* model_;  // the grid's child
    QScrollBar* pageBar_;
    std::int64_t highlight_ = -1;  // order position of the highlighted row
    std::int64_t cursor_ = -1;     // order position of the keyboard cursor
    bool placing_ = false;         // the grid itself is setting the view's rows
    friend class BrowseDelegate;
};

}  // namespace qor::forms
