#include "forms/browse_grid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include "core/names.h"
#include "forms/browse_model.h"
#include "forms/controls.h"
#include "forms/field_fit.h"
#include "forms/gui.h"
#include "forms/program.h"
#include "forms/text_entry.h"
#include "store/action_unit.h"
#include "store/work_area.h"
#include "store/work_areas.h"

namespace qor::forms {

// The in-place editor: a line edit whose value is written through the grid
// (inside its action boundary). Enter confirms (the delegate's own rule),
// Ctrl+W confirms too, Escape cancels.
class BrowseDelegate : public QStyledItemDelegate {
public:
    explicit BrowseDelegate(BrowseGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

    // A one-line box with the text boxes' rules (text_entry.h), known to
    // the operator by its column's header.
    // A cell over a numeric field takes what a numeric box takes.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* editor = new TextBox(parent);
        editor->setFrame(editor->style()->styleHint(QStyle::SH_ItemView_DrawDelegateFrame, nullptr, editor));
        // Named by its header as the operator reads it, without the blanks
        // a header may carry for its looks.
        editor->setProperty(
            "qorBoxCaption",
            grid_.model().headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString().trimmed());
        editor->setNumbersOnly(grid_.model().isNumericColumn(index.column()));
        return editor;
    }

    // The edit is posted with its values: record number, column and text.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            grid_.postEdit(grid_.model().recnoOfRow(index.row()), index.column(), line->text());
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
    : QTableView(parent),
      program_(program),
      windowName_(std::move(windowName)),
      spec_(std::move(spec)),
      pageBar_(new QScrollBar(Qt::Vertical, this))
{
    Gui& gui = program_.gui;
    // The model is the view's child: it goes with the grid.
    model_ = new BrowseModel(
        program_.areas, program_.output.dateFormat(), spec_,
        [&gui](std::string message) {
            // A cell read failed while the view was painting: report it
            // once control is back in the loop, never from the paint.
            gui.postFailure(std::move(message));
        },
        this);
    setModel(model_);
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
    // The view never scrolls its page; the grid's own bar moves the page.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setViewportMargins(0, 0, pageBar_->sizeHint().width(), 0);
    connect(pageBar_, &QScrollBar::valueChanged, this, [this](int value) { showPage(value); });

    connect(this, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { doubleClickCell(model_->base() + index.row(), index.column()); });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { rowChosen(current); });
}

BrowseGrid::~BrowseGrid()
{
    // The view must let go of the model before the model goes.
    setModel(nullptr);
}

void BrowseGrid::postGridAction(std::string_view what, std::function<void(BrowseGrid&)> body)
{
    // The action finds its grid again by name when it runs: the window may
    // have been released meanwhile, and then nothing happens.
    Gui& gui = program_.gui;
    const std::string window = windowName_;
    const std::string grid = objectName().toStdString();
    gui.post(Action([&gui, window, grid, body = std::move(body)] {
                 FormWindow* w = gui.findWindow(window);
                 Control* c = w != nullptr ? w->findControl(grid) : nullptr;
                 if (c != nullptr && c->kind == ControlKind::Browse)
                     body(*static_cast<BrowseGrid*>(c->widget));
             }),
             window, window + "." + grid + "." + std::string(what));
}

std::int64_t BrowseGrid::rowCount() const
{
    return model_->totalRows();
}

int BrowseGrid::visibleRows() const
{
    return std::max(1, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()));
}

void BrowseGrid::updateScrollBar()
{
    const std::int64_t last = std::max<std::int64_t>(0, model_->totalRows() - visibleRows());
    const QSignalBlocker quiet(pageBar_);
    pageBar_->setRange(0, static_cast<int>(last));
    pageBar_->setPageStep(visibleRows());
    pageBar_->setSingleStep(1);
    pageBar_->setValue(static_cast<int>(model_->base()));
    const QRect inner = contentsRect();
    const int width = pageBar_->sizeHint().width();
    pageBar_->setGeometry(inner.right() - width + 1, inner.top() + horizontalHeader()->height(), width,
                          inner.height() - horizontalHeader()->height());
}

void BrowseGrid::showPage(std::int64_t base)
{
    const bool wasPlacing = placing_;
    placing_ = true;
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    const std::int64_t last = std::max<std::int64_t>(0, model_->totalRows() - visibleRows());
    model_->setWindow(std::clamp<std::int64_t>(base, 0, last), visibleRows() + 1);
    const std::int64_t first = model_->base();
    const int rows = model_->rowCount();
    if (cursor_ >= first && cursor_ < first + rows)
        selectionModel()->setCurrentIndex(model_->index(static_cast<int>(cursor_ - first), column),
                                          QItemSelectionModel::NoUpdate);
    else
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    if (highlight_ >= first && highlight_ < first + rows)
        selectionModel()->select(model_->index(static_cast<int>(highlight_ - first), 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        selectionModel()->clearSelection();
    updateScrollBar();
    QTableView::verticalScrollBar()->setValue(0);
    placing_ = wasPlacing;
}

void BrowseGrid::bringIntoView(std::int64_t row)
{
    const std::int64_t first = model_->base();
    if (row < first)
        showPage(row);
    else if (row >= first + visibleRows())
        showPage(row - visibleRows() + 1);
}

void BrowseGrid::fill()
{
    model_->load(true);
    store::WorkArea& area = model_->area();
    for (int i = 0; i < static_cast<int>(spec_.headers.size()); ++i)
        setColumnWidth(i, i < static_cast<int>(spec_.widths.size()) ? spec_.widths[i] : 0);
    highlight_ = cursor_ = -1;
    if (area.eof()) {
        model_->load(false);  // at the end position there is no page to show
        showPage(0);
        return;
    }
    // The page starts with the table's current record, the keyboard cursor
    // on it; the highlight is the record the form asks for (none for 0).
    cursor_ = model_->positionOfRecno(area.recno());
    if (spec_.value > 0)
        highlight_ = model_->positionOfRecno(spec_.value);
    showPage(cursor_);
}

void BrowseGrid::refresh()
{
    const std::int64_t highlighted = model_->recnoAt(highlight_);
    const std::int64_t cursorRecord = model_->recnoAt(cursor_);
    const std::int64_t topRecord = model_->recnoAt(model_->base());
    model_->load(true);
    highlight_ = highlighted > 0 ? model_->positionOfRecno(highlighted) : -1;
    cursor_ = cursorRecord > 0 ? model_->positionOfRecno(cursorRecord) : -1;
    const std::int64_t top = topRecord > 0 ? model_->positionOfRecno(topRecord) : 0;
    showPage(std::max<std::int64_t>(0, top));
    if (highlight_ >= 0)
        bringIntoView(highlight_);
}

std::int64_t BrowseGrid::highlightedRecord() const
{
    return highlight_ >= 0 ? model_->recnoAt(highlight_) : 0;
}

void BrowseGrid::highlightRecord(std::int64_t recno)
{
    const std::int64_t row = recno > 0 ? model_->positionOfRecno(recno) : -1;
    if (row < 0) {
        highlight_ = -1;
        showPage(model_->base());
        return;
    }
    highlightRow(row);
}

void BrowseGrid::highlightRow(std::int64_t row)
{
    if (row < 0 || row >= model_->totalRows())
        return;
    bringIntoView(row);
    // A new page lays the view out again later, and that layout can resize
    // the viewport and reset the page once more, dropping a highlight set
    // before it: let it happen now, then place the highlight.
    executeDelayedItemsLayout();
    bringIntoView(row);
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    selectionModel()->setCurrentIndex(model_->index(static_cast<int>(row - model_->base()), column),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void BrowseGrid::rowChosen(const QModelIndex& current)
{
    if (placing_ || !current.isValid())
        return;
    // The operator moved the highlight (click, keys, or a script's row).
    cursor_ = highlight_ = model_->base() + current.row();
    if (!program_.browseSynchronisation || !model_->isLoaded())
        return;
    const std::int64_t recno = model_->recnoAt(highlight_);
    if (recno <= 0)
        return;
    // Moved by an operation (a highlight it sets): part of that action.
    // Moved by the operator: an entry like any other, posted.
    if (program_.gui.actionExecuting())
        model_->area().goTo(recno);
    else
        postGridAction("move", [recno](BrowseGrid& grid) { grid.model().area().goTo(recno); });
}

QModelIndex BrowseGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const std::int64_t total = model_->totalRows();
    if (total == 0)
        return {};
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    std::int64_t row = cursor_ >= 0 ? cursor_ : model_->base();
    switch (action) {
        case MoveUp:
        case MovePrevious:
            row -= 1;
            break;
        case MoveDown:
        case MoveNext:
            row += 1;
            break;
        case MovePageUp:
            row -= visibleRows();
            break;
        case MovePageDown:
            row += visibleRows();
            break;
        case MoveHome:
            row = 0;
            break;
        case MoveEnd:
            row = total - 1;
            break;
        case MoveLeft:
        case MoveRight: {
            const QModelIndex sideways = QTableView::moveCursor(action, modifiers);
            return sideways.isValid() ? sideways : currentIndex();
        }
    }
    row = std::clamp<std::int64_t>(row, 0, total - 1);
    bringIntoView(row);
    return model_->index(static_cast<int>(row - model_->base()), column);
}

void BrowseGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // Only sideways: the page is always shown from its first row.
    QTableView::scrollTo(index, hint);
    QTableView::verticalScrollBar()->setValue(0);
}

void BrowseGrid::wheelEvent(QWheelEvent* event)
{
    const int steps = event->angleDelta().y() / 40;  // three rows a notch
    if (steps != 0)
        pageBar_->setValue(pageBar_->value() - steps);
    event->accept();
}

void BrowseGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    showPage(model_->base());
}

void BrowseGrid::doubleClickCell(std::int64_t row, int column)
{
    if (row < 0 || row >= model_->totalRows())
        return;
    if (spec_.allowEdit) {
        editCell(row, column);
        return;
    }
    highlightRow(row);
    if (spec_.onDoubleClick)
        program_.gui.post(spec_.onDoubleClick, windowName_, windowName_ + "." + objectName().toStdString());
}

bool BrowseGrid::editCell(std::int64_t row, int column)
{
    if (!spec_.allowEdit || row < 0 || row >= model_->totalRows())
        return false;
    highlightRow(row);
    const QModelIndex index = model_->index(static_cast<int>(row - model_->base()), column);
    if (!(model_->flags(index) & Qt::ItemIsEditable))
        return false;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    edit(index);
    return state() == QAbstractItemView::EditingState;
}

QString BrowseGrid::cellText(std::int64_t row, int column) const
{
    return model_->textAt(row, column);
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

void BrowseGrid::postEdit(std::int64_t recno, int column, const QString& text)
{
    if (recno == 0 || model_->fieldOfColumn(column) < 0)
        return;
    postGridAction("edit", [recno, column, text](BrowseGrid& grid) { grid.writeRecord(recno, column, text); });
}

void BrowseGrid::writeRecord(std::int64_t recno, int column, const QString& text)
{
    const int field = model_->fieldOfColumn(column);
    if (field < 0 || model_->positionOfRecno(recno) < 0)
        return;
    store::WorkArea& area = model_->area();
    const Value value = model_->valueFromText(column, text);
    const std::size_t at = static_cast<std::size_t>(column);
    const std::string_view header = at < spec_.headers.size() ? std::string_view(spec_.headers[at]) : "";
    // Too wide for its field: refused, the record keeps its value.
    if (auto message = misfit(trimmedBlanks(header), area.fields()[static_cast<std::size_t>(field)], value)) {
        program_.gui.MSGINFO(Value(std::move(*message)));
        return;
    }
    // An edit of a key field moves its record in the grid's order; the
    // highlight and the cursor follow their records.
    const std::int64_t highlighted = model_->recnoAt(highlight_);
    const std::int64_t cursorRecord = model_->recnoAt(cursor_);
    // The record is locked for the edit (always granted here), written,
    // and the table's current record put back where it was.
    const std::int64_t saved = area.recno();
    store::ActionUnit unit(program_.areas);
    area.goTo(recno);
    area.put(field, value);
    area.goTo(saved);
    unit.commit();
    highlight_ = highlighted > 0 ? model_->positionOfRecno(highlighted) : -1;
    cursor_ = cursorRecord > 0 ? model_->positionOfRecno(cursorRecord) : -1;
    model_->pageChanged();
    showPage(model_->base());
    if (highlight_ >= 0)
        bringIntoView(highlight_);
}

void BrowseGrid::appendRecord()
{
    store::WorkArea& area = model_->area();
    const std::int64_t saved = area.recno();
    store::ActionUnit unit(program_.areas);
    area.append();
    const std::int64_t appended = area.recno();
    area.goTo(saved);
    unit.commit();
    refresh();
    const std::int64_t row = model_->positionOfRecno(appended);
    int column = 0;
    while (column < model_->columnCount() && model_->fieldOfColumn(column) < 0)
        ++column;
    if (column >= model_->columnCount() || !editCell(row, column))
        highlightRow(row);
}

void BrowseGrid::deleteRecord(std::int64_t recno)
{
    if (model_->positionOfRecno(recno) < 0)
        return;
    const QPointer<BrowseGrid> self(this);
    if (program_.gui.messageBox("Are you sure ?", "Delete Record", BoxIcon::Question, true) != BoxAnswer::Yes)
        return;
    if (!self)
        return;
    store::WorkArea& area = model_->area();
    const std::int64_t saved = area.recno();
    store::ActionUnit unit(program_.areas);
    area.goTo(recno);
    area.markDeleted();
    area.goTo(saved);
    unit.commit();
    model_->rowChanged(model_->rowOfRecno(recno));
}

void BrowseGrid::keyPressEvent(QKeyEvent* event)
{
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (spec_.allowDelete && event->key() == Qt::Key_Delete && plain) {
        const std::int64_t recno = model_->recnoAt(highlight_ >= 0 ? highlight_ : cursor_);
        if (recno > 0)
            postGridAction("delete", [recno](BrowseGrid& grid) { grid.deleteRecord(recno); });
        return;
    }
    if (spec_.allowAppend && event->key() == Qt::Key_A && event->modifiers() == Qt::AltModifier) {
        postGridAction("append", [](BrowseGrid& grid) { grid.appendRecord(); });
        return;
    }
    if (spec_.allowEdit && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && plain &&
        state() != QAbstractItemView::EditingState && currentIndex().isValid()) {
        editCell(model_->base() + currentIndex().row(), currentIndex().column());
        return;
    }
    QTableView::keyPressEvent(event);
}

}  // namespace qor::forms
