#include "forms/browse_grid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTimer>

#include "core/names.h"
#include "forms/browse_model.h"
#include "forms/controls.h"
#include "forms/gui.h"
#include "forms/program.h"
#include "store/work_area.h"
#include "store/work_areas.h"

namespace qor::forms {

// The in-place editor: a line edit whose value is written through the grid
// (inside its action boundary). Enter confirms (the delegate's own rule),
// Ctrl+W confirms too, Escape cancels.
class BrowseDelegate : public QStyledItemDelegate {
public:
    explicit BrowseDelegate(BrowseGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            grid_.writeCell(index, line->text());
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_W && key->modifiers() == Qt::ControlModifier) {
                auto* editor = qobject_cast<QWidget*>(object);
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    BrowseGrid& grid_;
};

BrowseGrid::BrowseGrid(QWidget* parent, Program& program, std::string windowName, BrowseSpec spec)
    : QTableView(parent), program_(program), windowName_(std::move(windowName)), spec_(std::move(spec))
{
    Gui& gui = program_.gui;
    model_ =
        std::make_unique<BrowseModel>(program_.areas, program_.output.dateFormat(), spec_, [&gui](std::string message) {
            // A cell read failed while the view was painting: report it once
            // control is back in the loop, never from inside the paint.
            QTimer::singleShot(0, [&gui, message] { gui.fail(message); });
        });
    setModel(model_.get());
    setItemDelegate(new BrowseDelegate(*this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(spec_.allowEdit ? QAbstractItemView::EditKeyPressed : QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);

    connect(this, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { doubleClickCell(index.row(), index.column()); });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { synchronise(current); });
}

BrowseGrid::~BrowseGrid()
{
    // The view must let go of the model before the model goes.
    setModel(nullptr);
}

void BrowseGrid::runGridAction(std::string_view what, const std::function<void()>& body)
{
    program_.gui.runAction(Action(body), windowName_,
                           windowName_ + "." + objectName().toStdString() + "." + std::string(what));
}

void BrowseGrid::showFirstRow(std::int64_t recno)
{
    const int row = model_->rowOfRecno(recno);
    if (row < 0)
        return;
    const QModelIndex index = model_->index(row, 0);
    scrollTo(index, QAbstractItemView::PositionAtTop);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void BrowseGrid::fill()
{
    store::WorkArea* area = nullptr;
    model_->load(true);
    area = &model_->area();
    for (int i = 0; i < static_cast<int>(spec_.headers.size()); ++i)
        setColumnWidth(i, i < static_cast<int>(spec_.widths.size()) ? spec_.widths[i] : 0);
    if (area->eof()) {
        model_->load(false);  // at the end position there is no page to show
        return;
    }
    const bool synchronising = program_.browseSynchronisation;
    program_.browseSynchronisation = false;  // opening is not a move of the highlight
    showFirstRow(area->recno());
    if (spec_.value > 0)
        highlightRecord(spec_.value);
    program_.browseSynchronisation = synchronising;
}

void BrowseGrid::refresh()
{
    const std::int64_t highlighted = highlightedRecord();
    const std::int64_t current = currentIndex().isValid() ? model_->recnoOfRow(currentIndex().row()) : 0;
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    const bool synchronising = program_.browseSynchronisation;
    program_.browseSynchronisation = false;
    model_->load(true);
    if (highlighted > 0)
        highlightRecord(highlighted);
    else if (current > 0 && model_->rowOfRecno(current) >= 0)
        selectionModel()->setCurrentIndex(model_->index(model_->rowOfRecno(current), column),
                                          QItemSelectionModel::NoUpdate);
    program_.browseSynchronisation = synchronising;
}

std::int64_t BrowseGrid::highlightedRecord() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty())
        return 0;
    return model_->recnoOfRow(rows.first().row());
}

void BrowseGrid::highlightRecord(std::int64_t recno)
{
    const int row = model_->rowOfRecno(recno);
    if (row < 0) {
        clearSelection();
        return;
    }
    highlightRow(row);
}

void BrowseGrid::highlightRow(int row)
{
    if (row < 0 || row >= model_->rowCount())
        return;
    const QModelIndex index = model_->index(row, currentIndex().isValid() ? currentIndex().column() : 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

void BrowseGrid::synchronise(const QModelIndex& current)
{
    if (!program_.browseSynchronisation || !current.isValid() || !model_->isLoaded())
        return;
    const std::int64_t recno = model_->recnoOfRow(current.row());
    if (recno > 0)
        runGridAction("move", [this, recno] { model_->area().goTo(recno); });
}

void BrowseGrid::doubleClickCell(int row, int column)
{
    if (row < 0 || row >= model_->rowCount())
        return;
    if (spec_.allowEdit) {
        editCell(row, column);
        return;
    }
    highlightRow(row);
    if (spec_.onDoubleClick)
        program_.gui.runAction(spec_.onDoubleClick, windowName_, windowName_ + "." + objectName().toStdString());
}

bool BrowseGrid::editCell(int row, int column)
{
    if (!spec_.allowEdit || row < 0 || row >= model_->rowCount())
        return false;
    const QModelIndex index = model_->index(row, column);
    if (!(model_->flags(index) & Qt::ItemIsEditable))
        return false;
    highlightRow(row);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    edit(index);
    return state() == QAbstractItemView::EditingState;
}

int BrowseGrid::columnNamed(std::string_view name) const
{
    for (std::size_t i = 0; i < spec_.headers.size(); ++i)
        if (sameName(trimmedBlanks(spec_.headers[i]), trimmedBlanks(name)))
            return static_cast<int>(i);
    for (std::size_t i = 0; i < spec_.fields.size() && i < spec_.headers.size(); ++i) {
        std::string_view field = spec_.fields[i];
        if (const std::size_t arrow = field.find("->"); arrow != std::string_view::npos)
            field = field.substr(arrow + 2);
        if (sameName(trimmedBlanks(field), trimmedBlanks(name)))
            return static_cast<int>(i);
    }
    return -1;
}

void BrowseGrid::writeCell(const QModelIndex& index, const QString& text)
{
    const int field = model_->fieldOfColumn(index.column());
    if (field < 0)
        return;
    const std::int64_t recno = model_->recnoOfRow(index.row());
    runGridAction("edit", [&] {
        store::WorkArea& area = model_->area();
        const Value value = model_->valueFromText(index.column(), text);
        // The record is locked for the edit (always granted here), written,
        // and the table's current record put back where it was.
        const std::int64_t saved = area.recno();
        area.goTo(recno);
        area.put(field, value);
        area.goTo(saved);
    });
    model_->rowChanged(index.row());
}

void BrowseGrid::appendRecord()
{
    std::int64_t appended = 0;
    runGridAction("append", [&] {
        store::WorkArea& area = model_->area();
        const std::int64_t saved = area.recno();
        area.append();
        appended = area.recno();
        area.goTo(saved);
    });
    if (appended == 0 || program_.gui.ending())
        return;
    refresh();
    const int row = model_->rowOfRecno(appended);
    int column = 0;
    while (column < model_->columnCount() && !(model_->flags(model_->index(row, column)) & Qt::ItemIsEditable))
        ++column;
    if (column < model_->columnCount())
        editCell(row, column);
    else
        highlightRow(row);
}

void BrowseGrid::deleteHighlighted()
{
    const QModelIndex current = currentIndex();
    const std::int64_t recno = highlightedRecord() > 0 ? highlightedRecord()
                               : current.isValid()     ? model_->recnoOfRow(current.row())
                                                       : 0;
    if (recno == 0)
        return;
    runGridAction("delete", [&] {
        if (program_.gui.messageBox("Are you sure ?", "Delete Record", BoxIcon::Question, true) != BoxAnswer::Yes)
            return;
        store::WorkArea& area = model_->area();
        const std::int64_t saved = area.recno();
        area.goTo(recno);
        area.markDeleted();
        area.goTo(saved);
    });
    if (!program_.gui.ending())
        model_->rowChanged(model_->rowOfRecno(recno));
}

void BrowseGrid::keyPressEvent(QKeyEvent* event)
{
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (spec_.allowDelete && event->key() == Qt::Key_Delete && plain) {
        deleteHighlighted();
        return;
    }
    if (spec_.allowAppend && event->key() == Qt::Key_A && event->modifiers() == Qt::AltModifier) {
        appendRecord();
        return;
    }
    if (spec_.allowEdit && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && plain &&
        state() != QAbstractItemView::EditingState && currentIndex().isValid()) {
        editCell(currentIndex().row(), currentIndex().column());
        return;
    }
    QTableView::keyPressEvent(event);
}

}  // namespace qor::forms
