// The income reports: what was sold today, this month or this year, from
// the sales ledger (savecart, work area 7), added up with its taxes, written
// at once to a report file and to the printer "lpt1".
//
//   DAILYINCOMEREPORT   today          QORdailyincome<date part>.txt (working folder)
//   MONTHINCOMEREPORT   this month     c:\QOR_APPS\Reports\QORMonthincome<date part>.txt
//   YEARINCOMEREPORT    this year      c:\QOR_APPS\Reports\QORYearincome<date part>.txt
//
// Promises:
//  - The date part is year, month name and day without leading zeros or
//    blanks ("2017September5"), so a report run again the same day replaces
//    that day's file.
//  - Today is read once per report: the file name, the header date and the
//    period test agree even when a report runs across midnight.
//  - Lines are listed in the ledger's record order (the order of checkout),
//    each as TRANSNAME, ITEM, COST and QUANTITY at their print widths, and
//    added up by the cart's rule (sales/cart_totals.h): the report totals
//    have the numbers, widths and decimals the cart totals would have for
//    the same lines. They are left in SUBTTL, GSTTTL, PSTTTL and GRDTTL.
//  - The no-records line (a different text per report) is printed only for
//    a ledger without any line; a ledger without lines of the period gives
//    a header and a footer with zero totals.
//  - The report file and the printer are both opened before the first line
//    is written, so a file or printer that cannot be opened ends the report
//    with the output layer's "Create error" and nothing written anywhere.
//  - Afterwards the alternate file and the printer are switched off (the
//    report file stays set as the alternate file), the sales ledger's area
//    is current, and no table is changed. The menu operations
//    (reports/windows/report_operations.h) then show the notice window.
//
// Errors: the output layer's TERM/2013 and TERM/2014 "Create error", the
// store's errors, and BASE/1003 / DBFNTX/1020 for a ledger without a field
// the report reads or holding the wrong kind in it.
#pragma once

#include <string>

#include "core/date.h"
#include "core/number.h"
#include "sales/cart_totals.h"

namespace qor::session {
class Session;
}

namespace qor::reports {

enum class IncomePeriod { Day, Month, Year };

// "2017September25" for 25 September 2017.
std::string reportDatePart(const Date& today);
// The file name the report sets as its alternate file.
std::string incomeReportFile(IncomePeriod period, const Date& today);
// Whether a line sold on `sold` belongs to the period that holds `today`;
// never for the empty date.
bool inPeriod(IncomePeriod period, const Date& sold, const Date& today);

// The report up to its notice window: file and printer, header, lines,
// footer, channels off.
void writeIncomeReport(session::Session& p, IncomePeriod period);

// The ten header lines: company name, phone, e-mail and web site from the
// company profile (the company table's first record, trimmed; six blanks
// when the table is empty), "Income Report", today's date, 93 hyphens.
// Reads the record without moving the company table.
void REPORTHEADER(session::Session& p);
// The nine footer lines with the four numbers' texts (STR without width).
void REPORTFOOTER(session::Session& p, const Number& subtotal, const Number& gst, const Number& pst,
                  const Number& total);
// Adds the ledger's current line to the report's running totals.
void SAVECARTSUMUP(session::Session& p, sales::SaleTotals& totals);

}  // namespace qor::reports
