#include <array>
#include <string>

#include "core/error.h"
#include "store/table.h"
#include "tools/commands.h"
#include "tools/windows1252.h"

namespace qor::tools {
namespace {

// Output goes out in pieces of about this size: a million-record ledger
// is a few hundred writes, not millions.
constexpr std::size_t kOutputChunk = 1 << 20;

// The bytes that need more than copying: the CSV specials (which make the
// field quoted) and every byte past ASCII (which becomes 2 or 3 UTF-8 bytes).
constexpr std::array<bool, 256> makeSpecial()
{
    std::array<bool, 256> special{};
    for (int b = 0x80; b < 256; ++b)
        special[static_cast<std::size_t>(b)] = true;
    for (unsigned char c : {',', '"', '\r', '\n'})
        special[c] = true;
    return special;
}
constexpr std::array<bool, 256> kSpecial = makeSpecial();

// One CSV field (RFC 4180: a field with a comma, a double quote or a line
// break is quoted, its quotes doubled) from Windows-1252 text, in UTF-8.
void appendCsvField(std::string& out, std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && !kSpecial[static_cast<unsigned char>(text[i])])
        ++i;
    if (i == text.size()) {
        out.append(text);
        return;
    }
    const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos;
    if (quoted)
        out.push_back('"');
    // Plain runs are copied whole; only the special bytes are looked at.
    std::size_t run = 0;
    for (; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!kSpecial[byte])
            continue;
        out.append(text.substr(run, i - run));
        run = i + 1;
        if (byte == '"')
            out.append("\"\"");
        else if (byte < 0x80)
            out.push_back(static_cast<char>(byte));
        else
            out.append(utf8OfWindows1252(byte));
    }
    out.append(text.substr(run));
    if (quoted)
        out.push_back('"');
}

std::string_view withoutBlanks(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// One field as the dump shows it: character text full width, numbers
// without their padding, dates YYYYMMDD (blank for an empty or invalid
// one), logicals T or F, memo texts whole.
void appendField(std::string& out, const store::Table& table, const store::FieldInfo& f, std::string_view record,
                 int field)
{
    const std::string_view stored = record.substr(table.fieldOffset(field), static_cast<std::size_t>(f.width));
    switch (f.type) {
        case store::FieldType::Character:
            appendCsvField(out, stored);
            return;
        case store::FieldType::Numeric:
            appendCsvField(out, withoutBlanks(stored));
            return;
        case store::FieldType::Date: {
            // A valid date is shown as stored; anything else as blank.
            if (!Date::fromStored(stored).isEmpty())
                out.append(stored);
            return;
        }
        case store::FieldType::Logical: {
            const char c = stored.front();
            out.push_back(c == 'T' || c == 't' || c == 'Y' || c == 'y' ? 'T' : 'F');
            return;
        }
        case store::FieldType::Memo:
            appendCsvField(out, table.memoText(stored));
            return;
    }
}

}  // namespace

int dump(const std::filesystem::path& named, std::ostream& out, std::ostream& err)
{
    const std::filesystem::path path = tableFile(named);
    const std::string name = path.filename().string();
    std::string text;
    try {
        auto table = store::Table::open(path, name, store::LockedFile::Access::SharedReadOnly);
        if (!table) {
            err << inUseLine(name) << '\n';
            return kExitInUse;
        }
        const auto& fields = table->fields();
        text.reserve(kOutputChunk + 4096);
        text.append("_deleted");
        for (const auto& f : fields) {
            text.push_back(',');
            appendCsvField(text, f.name);
        }
        text.push_back('\n');
        for (std::int64_t recno = 1; recno <= table->recordCount(); ++recno) {
            const std::string_view record = table->record(recno);
            if (record.front() == store::kDeletedMark)
                text.push_back('*');
            for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
                text.push_back(',');
                appendField(text, *table, fields[static_cast<std::size_t>(i)], record, i);
            }
            text.push_back('\n');
            if (text.size() >= kOutputChunk) {
                out.write(text.data(), static_cast<std::streamsize>(text.size()));
                text.clear();
            }
        }
    } catch (const RuntimeError& e) {
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        err << e.message() << '\n';
        return kExitUnreadable;
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if (!out) {
        err << name << ": the output could not be written\n";
        return kExitUnreadable;
    }
    return kExitDone;
}

}  // namespace qor::tools
