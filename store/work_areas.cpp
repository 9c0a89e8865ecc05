/*
 * Turns the program's table commands into calls on numbered work areas. An area is made the first
 * time it is needed and then kept in a map, and most commands go to whichever one is selected.
 * Opening, index and alias handling add file extensions, derive aliases and look areas up by them
 * before the area does the work. All areas share one settings object, one unit-of-work state and
 * one journal. Changes gather in the areas until commitAll() hands the files of every open table
 * to the journal in a single commit, or dropAction() discards them.
 */
#include "store/work_areas.h"

#include "core/on_off.h"

#include <iostream>
#include <stdexcept>

#include "core/names.h"
#include "store/errors.h"
#include "store/journal.h"
#include "store/table.h"
#include "store/write_failure.h"

namespace qor::store {
namespace {

constexpr std::size_t kMaxAliasLength = 63;

// Only a name without any extension gets the default: "CUST" becomes "CUST.dbf", while "CUST.OLD"
// stays as it is. Surrounding blanks go first, so they never end up inside the file name.
std::string withExtension(std::string_view fileName, const char* extension)
{
    std::string name(trimmedBlanks(fileName));
    if (std::filesystem::path(name).extension().empty())
        name += extension;
    return name;
}

// The folder part and the extension are dropped, then the rest is upper-cased and cut to 63
// characters: "data/cust.dbf" gives "CUST". Two long names that differ only after the 63rd
// character therefore get the same alias.
std::string aliasOf(const std::string& fileName)
{
    std::string alias = upperCased(trimmedBlanks(std::filesystem::path(fileName).stem().string()));
    if (alias.size() > kMaxAliasLength)
        alias.resize(kMaxAliasLength);
    return alias;
}

}  // namespace

WorkAreas::WorkAreas(std::filesystem::path workingFolder) : folder_(std::move(workingFolder)), journal_(folder_) {}

WorkAreas::~WorkAreas()
{
    try {
        closeAll();
    } catch (const RuntimeError& e) {
        std::cerr << e.message() << '\n';
    }
}

// Relies on the map being sorted by area number: n is the lowest number not yet ruled out. With
// areas 1, 2 and 4 in use, n reaches 3, the loop meets 4 and stops, and 3 is returned. A number
// with no entry counts as empty, and none is created here.
int WorkAreas::lowestEmptyArea() const
{
    int n = 1;
    for (const auto& [number, area] : areas_) {
        if (number > n)
            break;
        if (!area->isUsed())
            return n;
        n = number + 1;
    }
    return std::min(n, kMaxArea);
}

void WorkAreas::DBSELECTAREA(int number)
{
    current_ = (number >= 1 && number <= kMaxArea) ? number : lowestEmptyArea();
}

void WorkAreas::DBSELECTAREA(std::string_view text)
{
    std::string_view t = text;
    while (!t.empty() && t.front() == ' ')
        t.remove_prefix(1);
    if (!t.empty() && t.front() >= '0' && t.front() <= '9') {
        long long number = 0;
        for (char c : t) {
            if (c < '0' || c > '9')
                break;
            // Capping at 65535 on each digit keeps a long run of digits from overflowing. The
            // capped value is still out of range, so "70000" ends as 65535 and selects the lowest
            // empty area. Reading stops at the first non-digit: "12AB" gives 12.
            number = std::min<long long>(number * 10 + (c - '0'), kMaxArea + 1);
        }
        DBSELECTAREA(static_cast<int>(number));
        return;
    }
    // Letters are tried before aliases, so a table whose alias is just "C" cannot be selected by
    // it: "C" is area 3. Other single letters, such as "Z", fall through to the alias search.
    if (!t.empty() && (t.size() == 1 || t[1] == ' ')) {
        const char letter = upperAscii(t.front());
        if (letter >= 'A' && letter <= 'K') {
            current_ = letter - 'A' + 1;
            return;
        }
        if (letter == 'M') {
            current_ = lowestEmptyArea();
            return;
        }
    }
    WorkArea* area = findAlias(t);
    // Thrown before current_ is touched, so a failed selection leaves the previous area selected.
    if (!area)
        throw aliasError(trimmedBlanks(t));
    current_ = area->number();
}

int WorkAreas::currentNumber() const
{
    return current_;
}

WorkArea& WorkAreas::current()
{
    // Areas are made once and never dropped, so the pointer stays good; it
    // spares every DBSKIP and field read a map lookup.
    if (currentArea_ == nullptr || currentArea_->number() != current_)
        currentArea_ = &area(current_);
    return *currentArea_;
}

WorkArea& WorkAreas::area(int number)
{
    if (number < 1 || number > kMaxArea)
        throw misuseError("Work area: " + std::to_string(number) + " is outside 1..65534");
    // The area keeps a reference to settings_ and pointers to journal_ and units_, so a later
    // change to any of them is seen by areas made earlier.
    auto& slot = areas_[number];
    if (!slot) {
        slot = std::make_unique<WorkArea>(number, settings_, &journal_);
        slot->units_ = &units_;
    }
    return *slot;
}

WorkArea* WorkAreas::findAlias(std::string_view alias)
{
    const std::string_view wanted = trimmedBlanks(alias);
    // Unused areas are passed over, so an empty text does not match their empty alias.
    for (auto& [number, area] : areas_)
        if (area->isUsed() && sameName(area->alias(), wanted))
            return area.get();
    return nullptr;
}

bool WorkAreas::DBUSEAREA(std::string_view fileName)
{
    // 1. Whatever the outcome, the current area's table is closed first.
    // 2. ".dbf" for a name without extension, in the working folder.
    WorkArea& target = current();
    const std::string name = withExtension(fileName, ".dbf");
    // The same table again in its own area: closed and opened again
    // without letting go of the file (see WorkArea::reopen).
    if (target.holds(folder_ / name)) {
        std::string alias = aliasOf(name);
        WorkArea* other = findAlias(alias);
        // The quick path is taken only if the alias is free or already this area's own. If another
        // area holds it, control falls through: this area is closed and the alias check below
        // throws.
        if (other == nullptr || other == &target) {
            target.reopen(std::move(alias));
            if (today_)
                target.openTable()->setToday(today_);
            return true;
        }
    }
    // Must come before the alias check further down: while still open, the area's old table could
    // be found there under the same alias and block its own replacement.
    target.close();
    // 3.-4. Open exclusively, read the header, open the memo file. A file in
    // use (here or elsewhere) is the quiet failure: false, area left empty.
    std::unique_ptr<Table> table = Table::open(folder_ / name, name);
    if (!table)
        return false;
    // 5. Alias from the file name; no two open tables share one.
    std::string alias = aliasOf(name);
    // Throwing here also releases the table just opened, since the local pointer still owns it;
    // the current area stays empty.
    if (findAlias(alias))
        throw openError(name);
    if (today_)
        table->setToday(today_);
    target.open(std::move(table), std::move(alias));
    return true;
}

void WorkAreas::DBCLOSEAREA()
{
    current().close();
}

void WorkAreas::closeAll()
{
    std::optional<RuntimeError> first;
    for (auto& [number, area] : areas_) {
        try {
            area->close();
        } catch (const RuntimeError& e) {
            if (!first)
                first = e;
        }
    }
    // The journal is closed last, because the tables' own closes commit through it.
    if (!first) {
        try {
            journal_.close();
        } catch (const RuntimeError& e) {
            // Kept: its records redo what may not have reached the tables.
            first = isWriteFailure(e) ? e.withCause(writeFailureLines(folder_, e, WriteOutcome::ShutDown)) : e;
        }
    }
    // A table's close that failed kept the journal too (a commit that fails
    // stops it): it may hold an action still to finish.
    if (first)
        throw *first;
}

void WorkAreas::dropAction()
{
    for (auto& [number, area] : areas_)
        area->drop();
}

RuntimeError WorkAreas::explained(const RuntimeError& error) const
{
    // An error that already has cause lines passes unchanged, so one explained by commitAll() can
    // be passed in again without gaining a second set.
    if (!error.causeLines().empty() || !isWriteFailure(error))
        return error;
    const std::optional<FailedCommit> failed = journal_.failedCommit();
    return error.withCause(writeFailureLines(folder_, error, failed ? outcomeOf(*failed) : WriteOutcome::NotRecorded));
}

bool WorkAreas::uncommitted() const
{
    for (const auto& [number, area] : areas_)
        if (area->uncommitted())
            return true;
    return false;
}

void WorkAreas::commitAll()
{
    // 1. Every pending record into its table's held changes; 2. the held
    // changes of every table, one action (store/journal.h).
    std::optional<RuntimeError> first;
    std::vector<StoreFile*> files;
    for (auto& [number, area] : areas_) {
        try {
            area->writeBack();
        } catch (const RuntimeError& e) {
            if (!first)
                first = e;
        }
        // Files are collected from every open table, even after a write-back has failed, but only
        // used if none did.
        if (Table* table = area->openTable())
            table->storeFiles(files);
    }
    // Leaves before the journal is called, so an action with one record missing is not committed
    // in part. The other tables still hold their writes until a later commit or dropAction().
    if (first)
        throw *first;
    try {
        journal_.commit(files);
    } catch (const RuntimeError& e) {
        throw explained(e);
    }
}

void WorkAreas::DBAPPEND()
{
    current().append();
}
void WorkAreas::DBGOTO(std::int64_t recno)
{
    current().goTo(recno);
}
void WorkAreas::DBGOTOP()
{
    current().goTop();
}
void WorkAreas::DBGOBOTTOM()
{
    current().goBottom();
}
void WorkAreas::DBSKIP(std::int64_t count)
{
    current().skip(count);
}
bool WorkAreas::eof()
{
    return current().eof();
}
bool WorkAreas::bof()
{
    return current().bof();
}
std::int64_t WorkAreas::RECNO()
{
    return current().recno();
}
std::int64_t WorkAreas::LASTREC()
{
    return current().lastrec();
}
bool WorkAreas::DELETED()
{
    return current().deleted();
}
void WorkAreas::DBDELETE()
{
    current().markDeleted();
}
void WorkAreas::DBRECALL()
{
    current().recall();
}
void WorkAreas::DBPACK()
{
    current().pack();
}
void WorkAreas::DBZAP()
{
    current().zap();
}
void WorkAreas::DBEVAL(const std::function<void()>& block)
{
    // The area is looked up once, so a block that selects another area does not divert the scan.
    current().evalAll(block);
}

void WorkAreas::DBCREATEINDEX(std::string_view indexFile, std::string_view keyText, std::string_view keyField)
{
    const std::string name = withExtension(indexFile, ".ntx");
    current().createIndex((folder_ / name).string(), name, keyText, keyField);
}

void WorkAreas::DBSETINDEX(std::string_view indexFile)
{
    const std::string name = withExtension(indexFile, ".ntx");
    current().setIndex((folder_ / name).string(), name);
}

void WorkAreas::ORDLISTREBUILD()
{
    current().rebuildIndexes();
}
bool WorkAreas::DBSEEK(std::string_view key)
{
    return current().seek(key);
}
bool WorkAreas::FOUND()
{
    return current().found();
}

Value WorkAreas::SET(int id, const Value& value)
{
    if (id != kDeletedSetting)
        throw misuseError("Setting: " + std::to_string(id) + " is not the table store's");
    const bool previous = settings_.deletedFilter;
    // A value that means neither on nor off yields nothing here, and the filter stays as it was.
    if (const auto on = onOffValue(value))
        settings_.deletedFilter = *on;
    return Value(previous);
}

WorkArea& WorkAreas::areaForField(std::string_view alias, std::string_view field, int& fieldIndex)
{
    WorkArea* area = nullptr;
    // FIELD is tested before any alias, so a table that happens to have this alias is reached
    // through it only while it is current.
    if (sameName(trimmedBlanks(alias), "FIELD")) {
        area = &current();
    } else {
        area = findAlias(alias);
        if (!area)
            throw aliasError(trimmedBlanks(alias));
    }
    fieldIndex = area->fieldIndex(field);
    // An empty current area has no fields, so it ends here with the variable error and not with
    // the area's "not in use" one.
    if (fieldIndex < 0)
        throw variableError(field);
    return *area;
}

Value WorkAreas::fieldByAlias(std::string_view alias, std::string_view field)
{
    int index = -1;
    WorkArea& area = areaForField(alias, field, index);
    return area.get(index);
}

void WorkAreas::assignByAlias(std::string_view alias, std::string_view field, const Value& v)
{
    int index = -1;
    WorkArea& area = areaForField(alias, field, index);
    area.put(index, v);
}

Value WorkAreas::fieldOfCurrent(std::string_view field)
{
    return fieldByAlias("FIELD", field);
}

void WorkAreas::assignOfCurrent(std::string_view field, const Value& v)
{
    assignByAlias("FIELD", field, v);
}

Value WorkAreas::bareName(std::string_view name, const PublicVariables& vars)
{
    WorkArea& area = current();
    // The field is tried first and hides a public variable of the same name; in an empty area the
    // lookup gives -1 and the variable is used.
    if (const int index = area.fieldIndex(name); index >= 0)
        return area.get(index);
    if (const Value* value = vars.find(name))
        return *value;
    throw variableError(name);
}

}  // namespace qor::store
