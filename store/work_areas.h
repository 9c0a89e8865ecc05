// The work areas of the program (1 to 65534), the current selection, the
// settings the store consults, and the table-store operations under the
// names the program uses for them.
//
// Operations without an explicit area act on the current one. Failures are
// RuntimeErrors with the store's texts (see store/errors.h); the one quiet
// failure is DBUSEAREA of a file that is in use, which returns false and
// leaves the current area empty.
//
// One WorkAreas object is the whole store of a running program; a test makes
// a fresh one over a folder of its own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/public_variables.h"
#include "core/value.h"
#include "store/work_area.h"

namespace qor::store {

class WorkAreas {
public:
    static constexpr int kMaxArea = 65534;

    explicit WorkAreas(std::filesystem::path workingFolder);
    ~WorkAreas();  // writes back and closes every table

    const std::filesystem::path& workingFolder() const { return folder_; }

    // --- selection
    void DBSELECTAREA(int number);
    void DBSELECTAREA(std::string_view numberLetterOrAlias);
    int currentNumber() const;
    WorkArea& current();
    WorkArea& area(int number);                 // 1..kMaxArea, made on demand
    WorkArea* findAlias(std::string_view alias);  // nullptr when no table has it

    // --- tables
    bool DBUSEAREA(std::string_view fileName);
    void DBCLOSEAREA();
    void closeAll();  // writes back and closes every table (shut-down, fatal error)

    // --- the current area, under the program's names
    void DBAPPEND();
    void DBGOTO(std::int64_t recno);
    void DBGOTOP();
    void DBGOBOTTOM();
    void DBSKIP(std::int64_t count = 1);
    bool eof();
    bool bof();
    std::int64_t RECNO();
    std::int64_t LASTREC();
    bool DELETED();
    void DBDELETE();
    void __DBPACK();
    void __DBZAP();
    void DBEVAL(const std::function<void()>& block);
    void DBCREATEINDEX(std::string_view indexFile, std::string_view keyText, std::string_view keyField);
    void DBSETINDEX(std::string_view indexFile);
    void ORDLISTREBUILD();
    bool DBSEEK(std::string_view key);
    bool FOUND();

    // Settings call for the store's own setting (id 11, the deleted-records
    // filter); returns the previous value as a logical.
    Value SET(int id, const Value& value);
    bool deletedFilter() const { return deletedFilter_; }

    // --- field names in expressions
    Value fieldByAlias(std::string_view alias, std::string_view field);      // alias->field
    void assignByAlias(std::string_view alias, std::string_view field, const Value& v);
    Value fieldOfCurrent(std::string_view field);                            // FIELD->field
    void assignOfCurrent(std::string_view field, const Value& v);
    // A bare name read: the current table's field, else the variable, else
    // BASE/1003. (A bare name assigned is always a variable: use vars.assign.)
    Value bareName(std::string_view name, const PublicVariables& vars);

private:
    std::filesystem::path folder_;
    std::map<int, std::unique_ptr<WorkArea>> areas_;
    int current_ = 1;
    bool deletedFilter_ = false;
};

}  // namespace qor::store
