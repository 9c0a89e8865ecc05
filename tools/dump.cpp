#include <string>

#include "core/error.h"
#include "store/field_codec.h"
#include "store/table.h"
#include "tools/commands.h"

namespace qor::tools {
namespace {

// RFC 4180: a field with a comma, a double quote or a line break is quoted,
// its quotes doubled.
void writeCsvField(std::ostream& out, std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out << text;
        return;
    }
    out << '"';
    for (char c : text) {
        if (c == '"')
            out << '"';
        out << c;
    }
    out << '"';
}

std::string_view withoutBlanks(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

std::string dumpText(const store::Table& table, std::string_view record, int field)
{
    const store::FieldInfo& f = table.fields()[static_cast<std::size_t>(field)];
    const std::string_view stored = table.storedField(record, field);
    switch (f.type) {
        case store::FieldType::Character:
            return std::string(stored);
        case store::FieldType::Numeric:
            return std::string(withoutBlanks(stored));
        case store::FieldType::Date: {
            const Date date = Date::fromStored(stored);
            return date.isEmpty() ? std::string() : date.toStored();
        }
        case store::FieldType::Logical:
            return table.value(record, field).logical() ? "T" : "F";
        case store::FieldType::Memo:
            return table.memoText(stored);
    }
    return {};
}

}  // namespace

int dump(const std::filesystem::path& path, std::ostream& out, std::ostream& err)
{
    const std::string name = path.filename().string();
    try {
        auto table = store::Table::open(path, name);
        if (!table) {
            err << name << " is in use\n";
            return 1;
        }
        out << "_deleted";
        for (const auto& f : table->fields()) {
            out << ',';
            writeCsvField(out, f.name);
        }
        out << '\n';
        std::string row;
        for (std::int64_t recno = 1; recno <= table->recordCount(); ++recno) {
            const std::string record(table->record(recno));  // memo reads may not disturb it
            out << (record.front() == store::kDeletedMark ? "*" : "");
            for (int i = 0; i < static_cast<int>(table->fields().size()); ++i) {
                out << ',';
                writeCsvField(out, dumpText(*table, record, i));
            }
            out << '\n';
        }
        out.flush();
        return out ? 0 : 1;
    } catch (const RuntimeError& e) {
        err << e.message() << '\n';
        return 1;
    }
}

}  // namespace qor::tools
