/*
 * Opens a table through Table with shared read-only access and walks its records in order, testing
 * each stored field by its type. A failed opening ends the check at once with a status, and for
 * error 1012 headerProblem reads the file's first bytes again to get readHeader's exact reason.
 * Bytes past the counted records become a note before the scan starts. Findings of the scan go
 * through one lambda, which either lists them or only counts them, and that count decides when the
 * scan gives up.
 */
#include "store/table_check.h"

#include <charconv>

#include "core/date.h"
#include "core/error.h"
#include "store/errors.h"
#include "store/field_codec.h"
#include "store/locked_file.h"
#include "store/table.h"

namespace qor::store {
namespace {

constexpr LockedFile::Access kReading = LockedFile::Access::SharedReadOnly;
constexpr std::size_t kMaxHeaderBytes = 65536;

// Why a header cannot be read, or "" when it can (or the file cannot be
// opened, which the table's own opening then reports).
std::string headerProblem(const std::filesystem::path& path, const std::string& name)
{
    LockedFile file;
    int osError = 0;
    if (LockedFile::openExisting(path, name, file, osError, kReading) != LockedFile::Outcome::Opened)
        return "";
    const std::uint64_t size = file.size();
    // A header stores its length in 16 bits, so 65536 bytes cover the longest one possible. The
    // full file size still goes to readHeader beside this prefix, because the record count is
    // checked against the whole file.
    std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(size, kMaxHeaderBytes)), '\0');
    bytes.resize(file.readAt(0, std::span(bytes.data(), bytes.size())));
    const HeaderReading reading = readHeader(bytes, size);
    return reading.header ? "" : "header: " + reading.problem;
}

std::string numberProblem(std::string_view stored)
{
    if (isWellFormedNumber(stored))
        return "";
    // What a C library would still read as a number (1e+300, inf, nan)
    // is named as such: the program's boxes would show it as 0.
    std::string_view text = stored;
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // std::from_chars accepts a leading minus but no plus, so "+1e5" would fail to parse without
    // this.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Out of range counts as a number too: "1e+999" matches the pattern although no double holds
    // it. The end test demands that the whole text was used, so "12abc" falls through to the plain
    // message.
    if ((ec == std::errc() || ec == std::errc::result_out_of_range) && end == text.data() + text.size())
        return "not a number (\"" + std::string(text) + "\": exponent, infinity and NaN forms are no dBASE number)";
    return "not a number";
}

}  // namespace

CheckReport checkTable(const std::filesystem::path& path, std::string name, const std::filesystem::path& memoPath,
                       std::size_t maxProblems)
{
    CheckReport report;
    // Set before the opening, since both the store's errors and the notes below use this name.
    if (name.empty())
        name = path.filename().string();
    std::unique_ptr<Table> table;
    try {
        table = Table::open(path, name, kReading, memoPath);
    } catch (const RuntimeError& e) {
        report.status = CheckReport::Status::Unreadable;
        report.problems.push_back(e.message());
        // 1012 also covers damage outside the header, such as the record area or a memo block. The
        // header then reads well, the detail is empty and only the store's own message is listed.
        if (e.subsystem() == "DBFNTX" && e.code() == 1012)
            if (const std::string detail = headerProblem(path, name); !detail.empty())
                report.problems.push_back(name + ": " + detail);
        return report;
    }
    if (!table) {
        report.status = CheckReport::Status::InUse;
        return report;
    }
    report.records = table->recordCount();
    if (const std::uint64_t past = table->bytesPastRecords(); past > 1) {
        // One byte is taken off for the end mark. With records of 50 bytes, 101 bytes past the
        // count give 100 / 50 = 2 uncounted records, while 40 bytes give 0 and are told as "not a
        // record". The divisor is at least 2 for a header that readHeader accepts: the deletion
        // mark and one field byte.
        const std::uint64_t uncounted = (past - 1) / table->recordLength();
        report.notes.push_back(std::to_string(past) + " bytes after the last counted record: " +
                               (uncounted > 0
                                    ? std::to_string(uncounted) + " uncounted record" + (uncounted > 1 ? "s" : "") +
                                          " of an interrupted append (dbfread reads them; the store does not)"
                                    : std::string("not a record")) +
                               (std::filesystem::is_symlink(path)
                                    ? "; the table is a link, so the program refuses to open it (it never cuts "
                                      "through a link)"
                                    : "; the program sets them aside in " + name +
                                          ".past-count-YYYYMMDD.dbf (noted in error.log) and cuts them off when it "
                                          "next opens the table"));
    }
    // A problem's text is made only while it is still listed.
    const auto found = [&](auto&& text) {
        if (report.problems.size() < maxProblems)
            report.problems.push_back(text());
        else
            ++report.unlisted;
    };
    try {
        for (std::int64_t recno = 1; recno <= table->recordCount(); ++recno) {
            // Tested between records, so the last record is finished even if its fields push the
            // count past the limit. With a limit of 20, the scan stops before the next record once
            // 20 problems are listed and 20 more counted. SIZE_MAX means no limit.
            if (maxProblems != SIZE_MAX && report.unlisted >= maxProblems) {
                report.stoppedEarly = true;
                break;
            }
            const std::string_view record = table->record(recno);
            const auto at = [recno] { return "record " + std::to_string(recno); };
            if (record.front() != kLiveMark && record.front() != kDeletedMark)
                found([&] { return at() + ": deletion mark is neither blank nor *"; });
            for (int i = 0; i < static_cast<int>(table->fields().size()); ++i) {
                const FieldInfo& f = table->fields()[static_cast<std::size_t>(i)];
                const std::string_view stored = table->storedField(record, i);
                const auto where = [&] { return at() + " field " + f.name + ": "; };
                switch (f.type) {
                    case FieldType::Numeric:
                        // The cheap test decides; numberProblem works out the wording inside the
                        // lambda, so only for problems that are listed.
                        if (!isWellFormedNumber(stored))
                            found([&] { return where() + numberProblem(stored); });
                        break;
                    case FieldType::Date:
                        if (!isStoredDate(stored))
                            found([&] { return where() + "not a date"; });
                        break;
                    case FieldType::Logical:
                        // front() needs a non-empty field, which holds because readHeader accepts
                        // logical fields of width 1 only.
                        if (!isStoredLogical(stored.front()))
                            found([&] { return where() + "not a logical"; });
                        break;
                    case FieldType::Memo:
                        // The text is read only to see whether the pointer leads anywhere.
                        // Catching here, inside the field loop, keeps one bad pointer from ending
                        // the scan through the outer handler.
                        try {
                            (void)table->memoText(stored);
                        } catch (const RuntimeError& e) {
                            found([&] { return where() + "bad memo pointer (" + e.message() + ")"; });
                        }
                        break;
                    // Any bytes are valid text, so there is nothing to test.
                    case FieldType::Character:
                        break;
                }
            }
        }
    } catch (const RuntimeError& e) {
        // Ends the scan but keeps what was found so far, with the failure added as one more
        // problem.
        found([&] { return e.message(); });  // the file changed or failed under the reading
    }
    return report;
}

}  // namespace qor::store
