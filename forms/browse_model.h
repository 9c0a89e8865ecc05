// The rows and columns of a browse grid, read from a work area on demand.
//
// The grid's rows are the records in the area's order (index order where
// the area has a controlling index, record order otherwise), marked ones
// included: order position p is the grid's row p. The model holds only a
// window of them, the page the view shows (rows base() .. base()+rowCount()-1),
// so a view over a million records costs what a view over a page costs;
// the grid moves the window as the operator scrolls. Cells are read when the
// view asks for them, through WorkArea::getAt, which never moves the area:
// filling and scrolling leave the table's current record and the selected
// work area as they were, and no whole table is ever loaded.
//
// Cell texts: a number as its number text without blanks, a date as its
// date text, a logical as ".T."/".F.", characters without trailing blanks,
// a memo field as "<Memo>".
#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/value.h"
#include "forms/window_spec.h"
#include "output/date_text.h"

namespace qor::store {
class WorkArea;
class WorkAreas;
}  // namespace qor::store

namespace qor::forms {

class BrowseModel : public QAbstractTableModel {
public:
    // `reportFault` receives the message of a runtime error met while the
    // view was reading a cell (a damaged file); it must not throw.
    // `parent`: the view showing it, which owns it.
    BrowseModel(store::WorkAreas& areas, const output::DateFormat& dateFormat, const BrowseSpec& spec,
                std::function<void(std::string)> reportFault, QObject* parent = nullptr);

    // Resolves the work area and the field expressions; a name that does
    // not resolve is a RuntimeError (thrown here, inside an action, never
    // while the view paints). `showRows` false leaves the grid empty (the
    // table stood at its end position when the window was activated).
    void load(bool showRows);

    store::WorkArea& area() const { return *area_; }
    bool isLoaded() const { return area_ != nullptr; }

    // --- the whole grid, by order position
    std::int64_t totalRows() const { return total_; }
    std::int64_t recnoAt(std::int64_t position) const;       // 0 outside the rows
    std::int64_t positionOfRecno(std::int64_t recno) const;  // -1 when not a row
    QString textAt(std::int64_t position, int column) const;

    // --- the window the view holds
    std::int64_t base() const { return base_; }
    // Moves the window to start at `base` (kept inside the rows) and hold
    // `pageRows` rows.
    void setWindow(std::int64_t base, int pageRows);
    std::int64_t recnoOfRow(int row) const;    // a row of the window
    int rowOfRecno(std::int64_t recno) const;  // -1 when outside the window
    // The value an in-place edit writes for `text`, for the field of `column`
    // (-1 field: not editable).
    int fieldOfColumn(int column) const;
    // True when `column` edits a numeric field.
    bool isNumericColumn(int column) const;
    Value valueFromText(int column, const QString& text) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Tells the views that a row's cells changed.
    void rowChanged(int row);
    // Tells the views that every row of the window may have changed.
    void pageChanged();

private:
    struct Column {
        QString header;
        store::WorkArea* area = nullptr;  // nullptr: the column stays empty
        bool ownArea = true;              // false: another table's current record
        int field = -1;
    };
    QString cellText(const Column& column, std::int64_t recno) const;

    store::WorkAreas& areas_;
    const output::DateFormat& dateFormat_;
    const BrowseSpec& spec_;
    std::function<void(std::string)> reportFault_;
    store::WorkArea* area_ = nullptr;
    std::vector<Column> columns_;
    std::int64_t total_ = 0;
    std::int64_t base_ = 0;
    int pageRows_ = 1;
};

}  // namespace qor::forms
