#include <array>
#include <string>

#include "core/error.h"
#include "store/field_codec.h"
#include "store/journal.h"
#include "store/table.h"
#include "tools/commands.h"
#include "tools/os_words.h"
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

// A text a spreadsheet would run as a formula when the CSV is opened
// (=, +, - or @ first, or a tab or carriage return, which some take as
// the start of one) is written after an apostrophe, which spreadsheets
// show as text and hide; `raw` writes it as stored.
void appendText(std::string& out, std::string_view text, bool raw)
{
    const auto startsFormula = [](char c) {
        return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
    };
    if (!raw && !text.empty() && startsFormula(text.front())) {
        std::string defused = "'";
        defused.append(text);
        appendCsvField(out, defused);
        return;
    }
    appendCsvField(out, text);
}

// One field as the dump shows it: character text full width, numbers
// without their padding, dates YYYYMMDD (blank for an empty one), logicals
// T or F, memo texts whole. Returns why the stored text is damaged (and
// then appends nothing), or "": the dump writes only what it can show
// truthfully. One pass checks and writes, so each field is read once.
std::string appendField(std::string& out, const store::Table& table, const store::FieldInfo& f, std::string_view record,
                        int field, bool raw)
{
    const std::string_view stored = record.substr(table.fieldOffset(field), static_cast<std::size_t>(f.width));
    switch (f.type) {
        case store::FieldType::Character:
            appendText(out, stored, raw);
            return "";
        case store::FieldType::Numeric:
            if (!store::isWellFormedNumber(stored))
                return "field " + f.name + " is not a number";
            appendCsvField(out, withoutBlanks(stored));
            return "";
        case store::FieldType::Date:
            if (!store::isStoredDate(stored))
                return "field " + f.name + " is not a date";
            if (stored != "        ")
                out.append(stored);
            return "";
        case store::FieldType::Logical: {
            const char c = stored.front();
            if (!store::isStoredLogical(c))
                return "field " + f.name + " is not a logical";
            out.push_back(c == 'T' || c == 't' || c == 'Y' || c == 'y' ? 'T' : 'F');
            return "";
        }
        case store::FieldType::Memo:
            appendText(out, table.memoText(stored), raw);
            return "";
    }
    return "";
}

// One record's line, or why it is damaged (`out` then as it was).
std::string appendRecord(std::string& out, const store::Table& table, std::string_view record, bool raw)
{
    if (record.front() != ' ' && record.front() != store::kDeletedMark)
        return "its deletion mark is neither blank nor *";
    const std::size_t start = out.size();
    if (record.front() == store::kDeletedMark)
        out.push_back('*');
    const auto& fields = table.fields();
    for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
        out.push_back(',');
        if (std::string why = appendField(out, table, fields[static_cast<std::size_t>(i)], record, i, raw);
            !why.empty()) {
            out.resize(start);
            return why;
        }
    }
    out.push_back('\n');
    return "";
}

}  // namespace

int dump(const std::filesystem::path& named, bool raw, std::ostream& out, std::ostream& err)
{
    const std::filesystem::path path = tableFile(named);
    const std::string name = path.filename().string();
    // The dump shows the table as it is on the disk: say so when a journal
    // holds changes the program has still to put into it.
    try {
        const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
        const store::JournalReading journal = store::readJournal(folder);
        if (journal.state == store::JournalState::Pending && journal.names(name))
            err << name << ": warning: " << store::kJournalFileName << " holds an operator action on " << name
                << " that a crash cut short; this dump does not show it (start the program on the folder to "
                   "finish it)\n";
        else if (journal.state == store::JournalState::Refused)
            err << name << ": warning: " << store::journalRefusedError(folder, journal.why).report() << '\n';
    } catch (const RuntimeError& e) {
        err << name << ": warning: " << store::kJournalFileName << " could not be read: " << e.message() << '\n';
    }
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
            if (const std::string why = appendRecord(text, *table, record, raw); !why.empty()) {
                out.write(text.data(), static_cast<std::streamsize>(text.size()));
                out.flush();
                err << name << ": record " << recno << " is damaged (" << why
                    << "); the dump stops there: qortool check " << path.string() << " lists the damage\n";
                return kExitUnreadable;
            }
            if (text.size() >= kOutputChunk) {
                out.write(text.data(), static_cast<std::streamsize>(text.size()));
                text.clear();
            }
        }
    } catch (const RuntimeError& e) {
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        err << storeLineInWords(e.message()) << '\n';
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
