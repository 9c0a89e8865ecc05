#include "reports/listings.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "core/names.h"
#include "output/date_text.h"
#include "output/number_text.h"
#include "output/print_scopes.h"
#include "output/record_listing.h"
#include "output/text_functions.h"
#include "session/session.h"
#include "store/required_field.h"
#include "store/table_layouts.h"

namespace qor::reports {

namespace {

using store::FieldType;

// The appointments whose DATE text begins with `today`, in the order of the
// book's index (record order without one). The book is read in file order,
// the cheap way through a long book, and the few of today are then put in
// index order by their places in it: the same records in the same order as
// a walk along the index, which would jump all over the file.
std::vector<std::int64_t> todaysInNameOrder(const store::WorkArea& book, int date, std::string_view today,
                                            bool skipMarked)
{
    std::vector<std::pair<std::int64_t, std::int64_t>> found;  // place in the order, record number
    for (std::int64_t recno = 1; recno <= book.lastrec(); ++recno)
        if (textEquals(book.storedBytesAt(recno, date), today) && !(skipMarked && book.deletedAt(recno)))
            found.emplace_back(book.positionOf(recno), recno);
    std::sort(found.begin(), found.end());
    std::vector<std::int64_t> recnos;
    recnos.reserve(found.size());
    for (const auto& [place, recno] : found)
        recnos.push_back(recno);
    return recnos;
}

}  // namespace

std::string serviceListingDate(const Date& today)
{
    const Value day(today);
    return output::STR(Value(output::YEAR(day))) + output::CMONTH(day) +
           output::ALLTRIM(Value(output::STR(Value(output::DAY(day)))));
}

void printTodaysAppointments(session::Session& p)
{
    store::WorkAreas& areas = p.areas;
    output::TextOutput& out = p.output;
    areas.DBSELECTAREA(store::tables::kAppointments.workArea);
    store::WorkArea& book = areas.current();
    using store::tables::kAppointments;
    const int date = requiredFieldOfItsKind(book, kAppointments.field("DATE"));
    const int time = requiredFieldOfItsKind(book, kAppointments.field("TIME"));
    const int customer = requiredFieldOfItsKind(book, kAppointments.field("CUSTOMER"));
    const std::string today = out.DTOC(Value(out.DATE()));

    output::PrinterJob job(out, "lpt1");
    out.QOUT({Value("   Today's Appointment")});
    out.QOUT({Value(" " + today)});
    out.QOUT({Value(" ")});
    out.QOUT({Value(" Date     Time     Customer")});
    out.QOUT({Value(" ")});
    // The walk along the index ends at the end of the table; going there
    // first also brings pending changes of the current record into the file
    // and the index, so the places read below are the walk's.
    areas.DBGOBOTTOM();
    areas.DBSKIP();
    for (const std::int64_t recno : todaysInNameOrder(book, date, today, areas.deletedFilter()))
        out.QOUT({book.getAt(recno, date), book.getAt(recno, time), book.getAt(recno, customer)});
    job.finish();
}

void printServiceRecords(session::Session& p)
{
    store::WorkAreas& areas = p.areas;
    output::TextOutput& out = p.output;
    const std::string headingDate = serviceListingDate(out.DATE());

    output::PrinterJob job(out, "lpt2");
    const std::string rule = "    " + std::string(101, '=');
    out.QOUT({Value(rule)});
    out.QOUT({Value("     Service Record Listing        Date:  " + headingDate + " ")});
    out.QOUT({Value(rule)});

    areas.DBSELECTAREA(store::tables::kServiceRecords.workArea);
    store::WorkArea& records = areas.current();
    // Character or memo fields alike; ALLTRIM stops at any other kind.
    using store::tables::kServiceRecords;
    const std::array<int, 5> listed = {
        requiredField(records, kServiceRecords.field("NAME")),
        requiredField(records, kServiceRecords.field("PHONE1")),
        requiredField(records, kServiceRecords.field("EMAIL")),
        requiredField(records, kServiceRecords.field("PRODUSED")),
        requiredField(records, kServiceRecords.field("SERVNOTE")),
    };
    std::array<output::CodeBlock, listed.size()> blocks;
    for (std::size_t i = 0; i < listed.size(); ++i)
        blocks[i] = [&records, field = listed[i]] { return Value(output::ALLTRIM(records.get(field))); };
    output::DBLIST(out, areas, false, blocks, true, true);
    job.finish();
}

}  // namespace qor::reports
