#include "store/table_check.h"

#include <fstream>

#include "core/date.h"
#include "core/error.h"
#include "store/field_codec.h"
#include "store/table.h"

namespace qor::store {
namespace {

bool isStoredDate(std::string_view s)
{
    return s == "        " || !Date::fromStored(s).isEmpty();
}

bool isStoredLogical(char c)
{
    return std::string_view("TtFfYyNn ?").find(c) != std::string_view::npos;
}

}  // namespace

CheckReport checkTable(const std::filesystem::path& path)
{
    CheckReport report;
    const std::string name = path.filename().string();
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            report.problems.push_back("cannot read " + name);
            return report;
        }
        std::string bytes(65536, '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<std::size_t>(in.gcount()));
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        const HeaderReading reading = readHeader(bytes, ec ? 0 : size);
        if (!reading.header) {
            report.problems.push_back("header: " + reading.problem);
            return report;
        }
        const TableHeader& h = *reading.header;
        const std::uint64_t end = h.headerLength + static_cast<std::uint64_t>(h.recordCount) * h.recordLength;
        if (size > end + 1)
            report.notes.push_back(std::to_string(size - end) +
                                   " bytes after the last counted record (an interrupted append; ignored)");
    }
    std::unique_ptr<Table> table;
    try {
        table = Table::open(path, name);
    } catch (const RuntimeError& e) {
        report.problems.push_back(e.message());
        return report;
    }
    if (!table) {
        report.problems.push_back(name + " is in use");
        return report;
    }
    report.records = table->recordCount();
    for (std::int64_t recno = 1; recno <= table->recordCount(); ++recno) {
        const std::string_view record = table->record(recno);
        const std::string at = "record " + std::to_string(recno);
        if (record.front() != kLiveMark && record.front() != kDeletedMark)
            report.problems.push_back(at + ": deletion mark is neither blank nor *");
        for (int i = 0; i < static_cast<int>(table->fields().size()); ++i) {
            const FieldInfo& f = table->fields()[static_cast<std::size_t>(i)];
            const std::string_view stored = table->storedField(record, i);
            const std::string where = at + " field " + f.name + ": ";
            switch (f.type) {
                case FieldType::Numeric:
                    if (!isWellFormedNumber(stored))
                        report.problems.push_back(where + "not a number");
                    break;
                case FieldType::Date:
                    if (!isStoredDate(stored))
                        report.problems.push_back(where + "not a date");
                    break;
                case FieldType::Logical:
                    if (!isStoredLogical(stored.front()))
                        report.problems.push_back(where + "not a logical");
                    break;
                case FieldType::Memo:
                    try {
                        (void)table->memoText(stored);
                    } catch (const RuntimeError& e) {
                        report.problems.push_back(where + "bad memo pointer (" + e.message() + ")");
                    }
                    break;
                case FieldType::Character:
                    break;
            }
        }
    }
    return report;
}

}  // namespace qor::store
