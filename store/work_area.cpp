#include "store/work_area.h"

#include <map>

#include "store/errors.h"
#include "store/field_codec.h"
#include "store/journal.h"
#include "store/key_index.h"
#include "store/table.h"

namespace qor::store {

namespace {
// How many records ahead a key-order skip prefetches.
constexpr std::int64_t kPrefetchDistance = 16;

// What a field of a blank record holds. Field widths come from one header
// byte, so 255 blanks cover any.
std::string_view blankBytes(int width)
{
    static const std::string blanks(255, ' ');
    return std::string_view(blanks).substr(0, static_cast<std::size_t>(width));
}
}  // namespace

// The open table of a work area with its position and pending changes.
class OpenTable {
public:
    std::unique_ptr<Table> table;
    std::string alias;
    std::vector<std::unique_ptr<KeyIndex>> indexes;  // the first one controls
    // The indexes a reopening detached, saved and still following the
    // table: attaching the same file again takes one back unread.
    std::vector<std::unique_ptr<KeyIndex>> detached;

    std::int64_t recno = 1;
    // The current record's place in the area's order, or -1 when unknown;
    // kept so that skipping through a million keys does not look every
    // record up again in the index's reverse map.
    std::int64_t position = -1;
    bool eof = true;  // the end-of-table position
    bool bof = true;
    bool found = false;
    std::string record;                // the current record's bytes, pending changes applied
    std::map<int, std::string> memos;  // pending memo texts by field
    bool dirty = false;

    std::int64_t count() const { return table->recordCount(); }
    // For each index, whether it matches the table as it is now.
    std::vector<bool> following() const
    {
        std::vector<bool> out;
        for (const auto& index : indexes)
            out.push_back(index->follows(*table));
        return out;
    }
    KeyIndex* controlling() const { return indexes.empty() ? nullptr : indexes.front().get(); }
    std::int64_t recnoAt(std::int64_t p) const
    {
        if (p < 0 || p >= count())
            return 0;
        return controlling() ? controlling()->recnoAt(p) : p + 1;
    }
    std::int64_t positionOf(std::int64_t r) const
    {
        if (r < 1 || r > count())
            return -1;
        return controlling() ? controlling()->positionOf(r) : r - 1;
    }
    bool marked(std::int64_t r) const
    {
        if (!eof && r == recno)
            return record.front() == '*';
        return table->record(r).front() == '*';
    }
    // From position p in direction dir (+1/-1), the first position whose
    // record qualifies under the deleted-records filter; may be outside.
    std::int64_t qualifying(std::int64_t p, int dir, bool filter) const
    {
        while (filter && p >= 0 && p < count() && marked(recnoAt(p)))
            p += dir;
        return p;
    }
    void place(std::int64_t r, std::int64_t orderPosition = -1)
    {
        recno = r;
        position = orderPosition;
        record.assign(table->record(r));
        eof = bof = false;
    }
    void placeAtEnd(bool alsoBof)
    {
        recno = count() + 1;
        position = -1;
        record.clear();
        eof = true;
        bof = alsoBof;
    }
};

WorkArea::WorkArea(int number, const StoreSettings& settings, ActionJournal* journal)
    : number_(number), settings_(settings), journal_(journal)
{
}

WorkArea::~WorkArea() = default;

bool WorkArea::isUsed() const
{
    return table_ != nullptr;
}

const std::string& WorkArea::alias() const
{
    static const std::string none;
    return table_ ? table_->alias : none;
}

const Table* WorkArea::table() const
{
    return table_ ? table_->table.get() : nullptr;
}

const std::vector<FieldInfo>& WorkArea::fields() const
{
    static const std::vector<FieldInfo> none;
    return table_ ? table_->table->fields() : none;
}

int WorkArea::fieldIndex(std::string_view name) const
{
    return table_ ? table_->table->fieldIndex(name) : -1;
}

std::int64_t WorkArea::recno() const
{
    return table_ ? table_->recno : 0;
}
std::int64_t WorkArea::lastrec() const
{
    return table_ ? table_->count() : 0;
}
bool WorkArea::eof() const
{
    return table_ ? table_->eof : true;
}
bool WorkArea::bof() const
{
    return table_ ? table_->bof : true;
}
bool WorkArea::found() const
{
    return table_ ? table_->found : false;
}
bool WorkArea::deleted() const
{
    return table_ && !table_->eof && table_->record.front() == '*';
}

bool WorkArea::hasIndex() const
{
    return table_ && table_->controlling();
}
std::int64_t WorkArea::recnoAt(std::int64_t orderPosition) const
{
    return table_ ? table_->recnoAt(orderPosition) : 0;
}
std::int64_t WorkArea::positionOf(std::int64_t recno) const
{
    return table_ ? table_->positionOf(recno) : -1;
}

OpenTable& WorkArea::require(const char* operation) const
{
    if (!table_)
        throw notInUseError(operation);
    return *table_;
}

const FieldInfo& WorkArea::fieldAt(int fieldIndex) const
{
    const auto& all = fields();
    if (fieldIndex < 0 || static_cast<std::size_t>(fieldIndex) >= all.size())
        throw variableError("FIELD " + std::to_string(fieldIndex + 1));
    return all[static_cast<std::size_t>(fieldIndex)];
}

void WorkArea::open(std::unique_ptr<Table> table, std::string alias)
{
    table_ = std::make_unique<OpenTable>();
    table_->table = std::move(table);
    table_->alias = std::move(alias);
    goTop();
}

void WorkArea::writeBack()
{
    if (!table_ || !table_->dirty)
        return;
    OpenTable& t = *table_;
    Table& table = *t.table;
    // 1. memo texts to fresh blocks; 2. the record with their pointers;
    // 3. the keys. A crash before 2 leaves the old record and its old memos.
    for (const auto& [field, text] : t.memos) {
        const std::string pointer = table.storeMemo(text);
        t.record.replace(table.fieldOffset(field), pointer.size(), pointer);
    }
    t.memos.clear();
    const std::vector<bool> following = t.following();
    table.writeRecord(t.recno, t.record);
    for (std::size_t i = 0; i < t.indexes.size(); ++i) {
        t.indexes[i]->setKey(t.recno, table.storedField(t.record, t.indexes[i]->keyField()));
        if (following[i])
            t.indexes[i]->followed(table);
    }
    if (!t.indexes.empty())
        t.position = -1;  // a changed key may have moved the record in the order
    t.dirty = false;
}

Table* WorkArea::openTable()
{
    return table_ ? table_->table.get() : nullptr;
}

void WorkArea::commit()
{
    if (!table_)
        return;
    writeBack();
    if (journal_ == nullptr) {
        table_->table->sync();
        return;
    }
    std::vector<StoreFile*> files;
    table_->table->storeFiles(files);
    journal_->commit(files);
}

void WorkArea::close()
{
    if (!table_)
        return;
    // The area is empty afterwards even when writing back fails, so a fatal
    // stop can still close every other table; the failure is reported.
    struct Empty {
        std::unique_ptr<OpenTable>& slot;
        ~Empty() { slot.reset(); }
    } empty{table_};
    commit();
    for (auto& index : table_->indexes)
        if (index->isModified())
            index->save();
}

void WorkArea::drop()
{
    table_.reset();  // closing a table or index writes nothing
}

void WorkArea::reopen(std::string alias)
{
    if (!table_)
        return;
    // As close() and open() of the same file, but the file stays open and
    // locked throughout, so nothing can have changed it in between.
    try {
        commit();
        for (auto& index : table_->indexes)
            if (index->isModified())
                index->save();
    } catch (...) {
        table_.reset();
        throw;
    }
    OpenTable& t = *table_;
    t.detached.clear();
    for (auto& index : t.indexes)
        if (index->follows(*t.table))
            t.detached.push_back(std::move(index));
    t.indexes.clear();
    t.alias = std::move(alias);
    t.found = false;
    goTop();
}

bool WorkArea::holds(const std::filesystem::path& file) const
{
    return table_ && table_->table->isFile(file);
}

bool WorkArea::uncommitted() const
{
    if (!table_)
        return false;
    if (table_->dirty)
        return true;
    std::vector<StoreFile*> files;
    table_->table->storeFiles(files);
    for (const StoreFile* f : files)
        if (f->pending())
            return true;
    return false;
}

void WorkArea::requireUnit(const char* operation) const
{
    if (units_ == nullptr || !units_->required || units_->depth > 0)
        return;
    throw RuntimeError::verbatim("Table: " + alias() + " written by " + operation +
                                 " outside a unit of work. Program terminated");
}

void WorkArea::goTo(std::int64_t recno)
{
    OpenTable& t = require("DBGOTO");
    writeBack();
    t.found = false;
    if (recno >= 1 && recno <= t.count())
        t.place(recno);
    else
        t.placeAtEnd(true);
}

void WorkArea::goTop()
{
    OpenTable& t = require("DBGOTOP");
    writeBack();
    t.found = false;
    const std::int64_t p = t.qualifying(0, +1, settings_.deletedFilter);
    if (p < t.count())
        t.place(t.recnoAt(p));
    else
        t.placeAtEnd(true);
}

void WorkArea::goBottom()
{
    OpenTable& t = require("DBGOBOTTOM");
    writeBack();
    t.found = false;
    const std::int64_t p = t.qualifying(t.count() - 1, -1, settings_.deletedFilter);
    if (p >= 0)
        t.place(t.recnoAt(p));
    else
        t.placeAtEnd(true);
}

void WorkArea::skip(std::int64_t count)
{
    OpenTable& t = require("DBSKIP");
    writeBack();
    t.found = false;
    const bool filter = settings_.deletedFilter;
    if (count > 0) {
        if (t.eof)
            return;
        std::int64_t p = t.position >= 0 ? t.position : t.positionOf(t.recno);
        for (std::int64_t i = 0; i < count; ++i) {
            p = t.qualifying(p + 1, +1, filter);
            if (p >= t.count()) {
                t.placeAtEnd(false);
                return;
            }
        }
        t.place(t.recnoAt(p), p);
        // In key order the next records lie anywhere in the file: ask for
        // them ahead so a scan does not wait on memory at every step.
        if (t.controlling())
            t.table->prefetch(t.recnoAt(p + kPrefetchDistance));
    } else if (count < 0) {
        std::int64_t p = t.eof ? t.count() : (t.position >= 0 ? t.position : t.positionOf(t.recno));
        for (std::int64_t i = 0; i < -count; ++i) {
            const std::int64_t q = t.qualifying(p - 1, -1, filter);
            if (q < 0) {
                // Past the first record: stay on the first one, flagged.
                const std::int64_t first = t.qualifying(0, +1, filter);
                if (first < t.count())
                    t.place(t.recnoAt(first));
                else
                    t.placeAtEnd(true);
                t.bof = true;
                return;
            }
            p = q;
        }
        t.place(t.recnoAt(p), p);
    } else if (!t.eof) {
        t.place(t.recno);  // skip(0) re-reads the record
    }
}

void WorkArea::append()
{
    OpenTable& t = require("DBAPPEND");
    requireUnit("DBAPPEND");
    writeBack();
    Table& table = *t.table;
    const std::string blank = table.blankRecord();
    const std::vector<bool> following = t.following();
    const std::int64_t recno = table.appendRecord(blank);
    for (std::size_t i = 0; i < t.indexes.size(); ++i) {
        t.indexes[i]->append(table.storedField(blank, t.indexes[i]->keyField()));
        if (following[i])
            t.indexes[i]->followed(table);
    }
    t.place(recno);
    t.found = false;
}

void WorkArea::markDeleted()
{
    OpenTable& t = require("DBDELETE");
    requireUnit("DBDELETE");
    if (t.eof)
        return;
    t.record.front() = '*';
    t.dirty = true;
}

void WorkArea::recall()
{
    OpenTable& t = require("DBRECALL");
    requireUnit("DBRECALL");
    if (t.eof)
        return;
    t.record.front() = ' ';
    t.dirty = true;
}

void WorkArea::pack()
{
    OpenTable& t = require("__DBPACK");
    requireUnit("__DBPACK");
    writeBack();
    const std::vector<bool> following = t.following();
    const std::vector<std::int64_t> removed = t.table->pack();
    // An index that followed the table is renumbered in one pass; any other
    // is brought to the packed table's keys.
    for (std::size_t i = 0; i < t.indexes.size(); ++i) {
        if (following[i])
            t.indexes[i]->dropRecords(removed, *t.table);
        else
            t.indexes[i]->rebuild(*t.table);
    }
    if (t.controlling())
        goTop();
    else
        goTo(1);
}

void WorkArea::zap()
{
    OpenTable& t = require("__DBZAP");
    requireUnit("__DBZAP");
    writeBack();
    t.table->zap();
    for (auto& index : t.indexes)
        index->rebuild(*t.table);
    t.found = false;
    t.placeAtEnd(true);
}

bool WorkArea::seek(std::string_view key)
{
    OpenTable& t = require("DBSEEK");
    writeBack();
    KeyIndex* index = t.controlling();
    if (!index)
        throw RuntimeError("DBCMD", 2020, "Workarea not indexed", "DBSEEK");
    const std::int64_t p = index->seek(key);
    if (p < 0) {
        t.placeAtEnd(false);
        t.found = false;
        return false;
    }
    t.place(index->recnoAt(p));
    t.found = true;
    return true;
}

void WorkArea::evalAll(const std::function<void()>& block)
{
    require("DBEVAL");
    goTop();
    while (table_ && !table_->eof) {
        block();
        if (!table_)
            break;
        skip(1);
    }
}

void WorkArea::createIndex(const std::string& indexPath, std::string_view fileName, std::string_view keyText,
                           std::string_view keyField)
{
    OpenTable& t = require("DBCREATEINDEX");
    writeBack();
    const int field = t.table->fieldIndex(keyField);
    if (field < 0 || fieldAt(field).type == FieldType::Memo)
        throw variableError(keyField);
    auto index = KeyIndex::build(*t.table, field, std::string(keyText), indexPath, std::string(fileName));
    if (index->isModified())
        index->save();  // else the file there holds this very index
    std::erase_if(t.indexes, [&](const auto& other) { return other->fileName() == index->fileName(); });
    t.indexes.insert(t.indexes.begin(), std::move(index));
    goTop();
}

void WorkArea::setIndex(const std::string& indexPath, std::string_view fileName)
{
    OpenTable& t = require("DBSETINDEX");
    writeBack();
    std::unique_ptr<KeyIndex> index;
    // An index this area detached when it reopened the table, which still
    // follows it and whose file is still the one it saved, is that file.
    for (auto it = t.detached.begin(); it != t.detached.end(); ++it) {
        if ((*it)->fileName() == fileName && (*it)->follows(*t.table) && (*it)->fileUnchanged()) {
            index = std::move(*it);
            t.detached.erase(it);
            break;
        }
    }
    if (!index)
        index = KeyIndex::load(*t.table, indexPath, std::string(fileName));
    const bool first = t.indexes.empty();
    t.indexes.push_back(std::move(index));
    if (first)
        goTop();
}

void WorkArea::rebuildIndexes()
{
    OpenTable& t = require("ORDLISTREBUILD");
    writeBack();
    for (auto& index : t.indexes)
        index->rebuild(*t.table);
    goTop();
}

Value WorkArea::get(int fieldIndex) const
{
    if (!table_)
        return Value();
    const FieldInfo& f = fieldAt(fieldIndex);
    const OpenTable& t = *table_;
    if (t.eof)
        return blankValue(f);
    if (f.type == FieldType::Memo) {
        if (const auto pending = t.memos.find(fieldIndex); pending != t.memos.end())
            return Value(pending->second);
    }
    return t.table->value(t.record, fieldIndex);
}

void WorkArea::put(int fieldIndex, const Value& value)
{
    OpenTable& t = require("FIELDPUT");
    requireUnit("FIELDPUT");
    const FieldInfo& f = fieldAt(fieldIndex);
    if (t.eof)
        return;
    if (f.type == FieldType::Memo) {
        // A dBASE III memo text ends at its first 0x1A, so one inside the
        // text could not be read back whole: refused rather than cut.
        if (!value.isText() ||
            (t.table->header().memo == MemoKind::Dbt && value.text().find(kEndOfFileMark) != std::string::npos))
            throw dataTypeError(f.name);
        t.memos[fieldIndex] = value.text();
    } else {
        const std::string stored = encodeField(f, value);  // throws before anything changes
        t.record.replace(t.table->fieldOffset(fieldIndex), stored.size(), stored);
    }
    t.dirty = true;
}

Value WorkArea::getAt(std::int64_t recno, int fieldIndex) const
{
    if (!table_)
        return Value();
    const FieldInfo& f = fieldAt(fieldIndex);
    const OpenTable& t = *table_;
    if (!t.eof && recno == t.recno)
        return get(fieldIndex);
    if (recno < 1 || recno > t.count())
        return blankValue(f);
    return t.table->value(t.table->record(recno), fieldIndex);
}

bool WorkArea::deletedAt(std::int64_t recno) const
{
    if (!table_ || recno < 1 || recno > table_->count())
        return false;
    return table_->marked(recno);
}

std::string_view WorkArea::storedBytes(int fieldIndex) const
{
    if (!table_)
        return {};
    const OpenTable& t = *table_;
    // Checked here rather than through fieldAt(): this read runs once per
    // record of a scan. A field that does not exist is get()'s error.
    if (fieldIndex < 0 || static_cast<std::size_t>(fieldIndex) >= t.table->fields().size())
        fieldAt(fieldIndex);
    if (t.eof)
        return blankBytes(t.table->fields()[static_cast<std::size_t>(fieldIndex)].width);
    return t.table->storedField(t.record, fieldIndex);
}

std::string_view WorkArea::storedBytesAt(std::int64_t recno, int fieldIndex) const
{
    if (!table_)
        return {};
    const OpenTable& t = *table_;
    if (!t.eof && recno == t.recno)
        return storedBytes(fieldIndex);
    const int width = fieldAt(fieldIndex).width;
    if (recno < 1 || recno > t.count())
        return blankBytes(width);
    return t.table->storedField(t.table->record(recno), fieldIndex);
}

}  // namespace qor::store
