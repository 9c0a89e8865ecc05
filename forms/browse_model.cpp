/*
 * Turns a work area into a Qt table model that holds one page of rows. load() must run first: it
 * binds each header to a field and takes the row count that later bounds checks rely on. From
 * there a cell request goes from page row to order position to record number to text, with base_
 * as the offset between page and table. The row count is a snapshot, so records appended later are
 * not rows until load() runs again. Changing the page or the binding resets the model, while
 * changed cell contents are only signalled.
 */
#include "forms/browse_model.h"

#include <algorithm>
#include <charconv>

#include "core/error.h"
#include "core/names.h"
#include "forms/controls.h"
#include "forms/numeric_filter.h"
#include "forms/value_text.h"
#include "store/work_area.h"
#include "store/work_areas.h"

namespace qor::forms {

namespace {

// An empty name is not a number, so it goes to the alias lookup.
bool allDigits(std::string_view s)
{
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

// The areas, date format and spec are kept as references, so they must outlive the model.
BrowseModel::BrowseModel(store::WorkAreas& areas, const output::DateFormat& dateFormat, const BrowseSpec& spec,
                         std::function<void(std::string)> reportFault, QObject* parent)
    : QAbstractTableModel(parent),
      areas_(areas),
      dateFormat_(dateFormat),
      spec_(spec),
      reportFault_(std::move(reportFault))
{
}

// area_ needs no null check: a field index of 0 or more exists only once load() has set the area
// and the columns together.
bool BrowseModel::isNumericColumn(int column) const
{
    const int field = fieldOfColumn(column);
    return field >= 0 && area_->fields()[static_cast<std::size_t>(field)].type == store::FieldType::Numeric;
}

void BrowseModel::load(bool showRows)
{
    store::WorkArea* area = nullptr;
    const std::string_view name = trimmedBlanks(spec_.workArea);
    if (allDigits(name)) {
        int number = 0;
        // A number too large for int leaves 0 here, which fails the range check and ends in the
        // same error as an area not in use.
        std::from_chars(name.data(), name.data() + name.size(), number);
        if (number >= 1 && number <= store::WorkAreas::kMaxArea)
            area = &areas_.area(number);
    } else {
        area = areas_.findAlias(name);
    }
    if (area == nullptr || !area->isUsed())
        throw RuntimeError("DBCMD", 2001, "Workarea not in use", std::string(name));

    // Columns are built in a local list because any of them may throw; the model changes only once
    // all have resolved, so a failed load leaves the previous binding whole.
    std::vector<Column> columns;
    for (std::size_t i = 0; i < spec_.headers.size(); ++i) {
        Column column;
        column.header = toQt(spec_.headers[i]);
        // A header without a matching expression keeps a null area and field -1: its cells stay
        // empty and cannot be edited.
        if (i < spec_.fields.size()) {
            std::string_view expression = trimmedBlanks(spec_.fields[i]);
            store::WorkArea* source = area;
            const std::size_t arrow = expression.find("->");
            if (arrow != std::string_view::npos) {
                const std::string_view alias = trimmedBlanks(expression.substr(0, arrow));
                expression = trimmedBlanks(expression.substr(arrow + 2));
                // The area's own alias and FIELD both mean the browsed table. With CUST->NAME in a
                // grid over another table, the column is bound to the area whose alias is CUST.
                if (!sameName(alias, area->alias()) && !sameName(alias, "FIELD")) {
                    source = areas_.findAlias(alias);
                    if (source == nullptr)
                        throw RuntimeError("BASE", 1002, "Alias does not exist", std::string(alias));
                }
            }
            column.area = source;
            column.ownArea = (source == area);
            column.field = source->fieldIndex(expression);
            if (column.field < 0)
                throw RuntimeError("BASE", 1003, "Variable does not exist", std::string(expression));
        }
        columns.push_back(column);
    }

    beginResetModel();
    area_ = area;
    columns_ = std::move(columns);
    total_ = showRows ? area->lastrec() : 0;
    // A reload keeps the page where it was but fills it if it can: with 100 rows and a page of 20,
    // a base of 95 becomes 80.
    base_ = std::clamp<std::int64_t>(base_, 0, std::max<std::int64_t>(0, total_ - pageRows_));
    endResetModel();
}

void BrowseModel::setWindow(std::int64_t base, int pageRows)
{
    pageRows = std::max(1, pageRows);
    // Unlike load(), this lets the last page run short: with 100 rows, base 95 is kept and a page
    // of 20 shows 5 rows.
    base = std::clamp<std::int64_t>(base, 0, std::max<std::int64_t>(0, total_ - 1));
    // A reset makes attached views drop their current index and selection, so an unchanged window
    // must not cause one.
    if (base == base_ && pageRows == pageRows_)
        return;
    beginResetModel();
    base_ = base;
    pageRows_ = pageRows;
    endResetModel();
}

std::int64_t BrowseModel::recnoAt(std::int64_t position) const
{
    if (area_ == nullptr || !area_->isUsed() || position < 0 || position >= total_)
        return 0;
    return area_->recnoAt(position);
}

std::int64_t BrowseModel::positionOfRecno(std::int64_t recno) const
{
    if (area_ == nullptr || !area_->isUsed() || recno < 1 || recno > area_->lastrec())
        return -1;
    // The check against total_ also hides every record when the grid was loaded empty, although
    // the table has records.
    const std::int64_t position = area_->positionOf(recno);
    return position < total_ ? position : -1;
}

std::int64_t BrowseModel::recnoOfRow(int row) const
{
    if (row < 0 || row >= rowCount())
        return 0;
    return recnoAt(base_ + row);
}

int BrowseModel::rowOfRecno(std::int64_t recno) const
{
    // A record that is not a row gives -1, which is below any base and so falls out here too.
    const std::int64_t position = positionOfRecno(recno);
    if (position < base_ || position >= base_ + rowCount())
        return -1;
    return static_cast<int>(position - base_);
}

// Takes a position in the whole table, so it also reads rows outside the page. Unlike data(), it
// lets a read error reach the caller.
QString BrowseModel::textAt(std::int64_t position, int column) const
{
    const std::int64_t recno = recnoAt(position);
    if (recno == 0 || column < 0 || column >= static_cast<int>(columns_.size()))
        return {};
    return cellText(columns_[column], recno);
}

int BrowseModel::fieldOfColumn(int column) const
{
    if (column < 0 || column >= static_cast<int>(columns_.size()) || !columns_[column].ownArea)
        return -1;
    return columns_[column].field;
}

// The column must be one for which fieldOfColumn() gives a field; nothing is checked here.
Value BrowseModel::valueFromText(int column, const QString& text) const
{
    const store::FieldInfo& field = area_->fields()[columns_[column].field];
    const std::string typed = fromQt(text);
    switch (field.type) {
        case store::FieldType::Numeric:
            return numberFromBoxText(typed);
        case store::FieldType::Date:
            return dateFormat_.parse(typed);
        case store::FieldType::Logical: {
            const std::string t = upperCased(trimmedBlanks(typed));
            // Any other text, blank included, becomes false.
            return t == "T" || t == "Y" || t == ".T." || t == ".Y.";
        }
        case store::FieldType::Character:
        case store::FieldType::Memo:
            break;
    }
    return typed;
}

int BrowseModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || area_ == nullptr || !area_->isUsed())
        return 0;
    // A base beyond the last row gives 0 rather than a negative count.
    return static_cast<int>(std::clamp<std::int64_t>(total_ - base_, 0, pageRows_));
}

int BrowseModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(spec_.headers.size());
}

QString BrowseModel::cellText(const Column& column, std::int64_t recno) const
{
    if (column.area == nullptr || !column.area->isUsed())
        return {};
    const store::FieldInfo& field = column.area->fields()[column.field];
    if (field.type == store::FieldType::Memo)
        return QStringLiteral("<Memo>");
    // A column from another table ignores recno and reads that table's current record, so it shows
    // the same value in every row.
    const Value v = column.ownArea ? column.area->getAt(recno, column.field) : column.area->get(column.field);
    if (v.isText())
        return toQt(withoutTrailingBlanks(v.text()));
    return toQt(valueText(v, dateFormat_));
}

QVariant BrowseModel::data(const QModelIndex& index, int role) const
{
    // columnCount() follows the headers even before load(), when there are no columns yet, so the
    // index is checked against the columns themselves.
    if (!index.isValid() || index.column() >= static_cast<int>(columns_.size()))
        return {};
    if (role == Qt::TextAlignmentRole) {
        // Amounts line up on the right, as a column of figures should.
        const Column& column = columns_[index.column()];
        const bool numeric = column.area != nullptr && column.area->isUsed() &&
                             column.area->fields()[column.field].type == store::FieldType::Numeric;
        return QVariant::fromValue(
            Qt::Alignment(numeric ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter));
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    if (index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    // Views call this while painting, and an exception must not pass through Qt's event handling;
    // a failed read is reported and the cell is left empty.
    try {
        const std::int64_t recno = recnoOfRow(index.row());
        return recno == 0 ? QString() : cellText(columns_[index.column()], recno);
    } catch (const RuntimeError& e) {
        reportFault_(e.message());
    } catch (const std::exception& e) {
        reportFault_(std::string("Error ") + e.what());
    }
    return {};
}

QVariant BrowseModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= static_cast<int>(spec_.headers.size()))
        return {};
    return toQt(spec_.headers[section]);
}

Qt::ItemFlags BrowseModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int field = fieldOfColumn(index.column());
    // A memo cell shows only a placeholder, so editing it in place would start from text that is
    // not the field's value.
    if (spec_.allowEdit && field >= 0 && area_->fields()[field].type != store::FieldType::Memo)
        f |= Qt::ItemIsEditable;
    return f;
}

void BrowseModel::rowChanged(int row)
{
    if (row >= 0 && row < rowCount())
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// Signals new contents without a reset, so views keep their current index and selection.
void BrowseModel::pageChanged()
{
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

}  // namespace qor::forms
