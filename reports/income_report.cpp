#include "reports/income_report.h"

#include <string_view>

#include "core/shop_variables.h"
#include "output/date_text.h"
#include "output/number_text.h"
#include "output/print_scopes.h"
#include "output/text_functions.h"
#include "sales/sales_ledger.h"
#include "session/session.h"
#include "store/required_field.h"
#include "store/table_layouts.h"

namespace qor::reports {

namespace {

using store::FieldType;

constexpr std::string_view kPrinter = "lpt1";

std::string_view noRecordsLine(IncomePeriod period)
{
    switch (period) {
        case IncomePeriod::Day:
            return "   No Records to Print.";
        case IncomePeriod::Month:
            return "   No records to Print.";
        case IncomePeriod::Year:
            break;
    }
    return "   No Records to  Print";
}

// SAVECARTSUMUP over a line already read: its amount and category.
void addLine(session::Session& p, const Number& amount, std::string_view category, sales::SaleTotals& totals)
{
    session::OperationScope scope(p, "SAVECARTSUMUP");
    totals.addLine(amount, category);
}

// Whether the stored date begins with the period's digits; a byte loop,
// since a library compare call costs more than the four to eight bytes it
// compares, a million times over.
bool startsWithDigits(std::string_view stored, std::string_view digits)
{
    if (stored.size() < digits.size())
        return false;
    for (std::size_t i = 0; i < digits.size(); ++i)
        if (stored[i] != digits[i])
            return false;
    return true;
}

// How many leading digits of a stored date (YYYYMMDD) the period compares.
std::size_t periodDigits(IncomePeriod period)
{
    switch (period) {
        case IncomePeriod::Day:
            return 8;
        case IncomePeriod::Month:
            return 6;
        case IncomePeriod::Year:
            break;
    }
    return 4;
}

void publishTotals(session::Session& p, const Number& subtotal, const Number& gst, const Number& pst,
                   const Number& total)
{
    vars::setReportTotals(p.vars, subtotal, gst, pst, total);
}

void printHeader(session::Session& p, const Date& today)
{
    session::OperationScope scope(p, "REPORTHEADER");
    output::TextOutput& out = p.output;
    // The profile is the first record; read in place, so a company form
    // that is open keeps its own position.
    const store::WorkArea& company = p.areas.area(store::tables::kCompany.workArea);
    auto profile = [&](const store::FieldRef& field) {
        return "      " + output::ALLTRIM(company.getAt(1, requiredFieldOfItsKind(company, field)));
    };
    using store::tables::kCompany;
    out.QOUT();
    out.QOUT();
    out.QOUT({Value(profile(kCompany.field("COMPANY")))});
    out.QOUT({Value(profile(kCompany.field("PHONE")))});
    out.QOUT({Value(profile(kCompany.field("EMAIL")))});
    out.QOUT({Value(profile(kCompany.field("WEBSITE")))});
    out.QOUT();
    out.QOUT({Value("      Income Report")});
    out.QOUT({Value("      " + out.DTOC(Value(today)))});
    out.QOUT({Value(std::string(93, '-'))});
}

// Every ledger line of the period, from the first record to the end.
void listLines(session::Session& p, IncomePeriod period, const Date& today, sales::SaleTotals& totals)
{
    store::WorkArea& ledger = p.areas.current();
    const sales::LedgerFields f(ledger);
    const std::string todayStored = today.toStored();
    const std::string_view periodStored = std::string_view(todayStored).substr(0, periodDigits(period));
    for (ledger.goTop(); !ledger.eof(); ledger.skip()) {
        // Most lines of a long ledger fall outside the period: the stored
        // digits tell, without reading the date; a line that passes is
        // read as a date, so a damaged date is never in the period.
        const std::string_view sold = ledger.storedBytes(f.sold);
        if (!startsWithDigits(sold, periodStored) || !inPeriod(period, Date::fromStored(sold), today))
            continue;
        const Value cost = ledger.get(f.cost), quantity = ledger.get(f.quantity);
        p.output.QOUT({ledger.get(f.name), ledger.get(f.item), cost, quantity});
        addLine(p, cost.number() * quantity.number(), ledger.storedBytes(f.category), totals);
    }
}

}  // namespace

std::string reportDatePart(const Date& today)
{
    const Value day(today);
    return output::ALLTRIM(Value(output::STR(Value(output::YEAR(day))))) + output::CMONTH(day) +
           output::ALLTRIM(Value(output::STR(Value(output::DAY(day)))));
}

std::string incomeReportFile(IncomePeriod period, const Date& today)
{
    const std::string datePart = reportDatePart(today);
    switch (period) {
        case IncomePeriod::Day:
            return "QORdailyincome" + datePart + ".txt";
        case IncomePeriod::Month:
            return "c:\\QOR_APPS\\Reports\\QORMonthincome" + datePart + ".txt";
        case IncomePeriod::Year:
            break;
    }
    return "c:\\QOR_APPS\\Reports\\QORYearincome" + datePart + ".txt";
}

bool inPeriod(IncomePeriod period, const Date& sold, const Date& today)
{
    if (sold.isEmpty() || sold.year() != today.year())
        return false;
    switch (period) {
        case IncomePeriod::Day:
            return sold.month() == today.month() && sold.day() == today.day();
        case IncomePeriod::Month:
            return sold.month() == today.month();
        case IncomePeriod::Year:
            break;
    }
    return true;
}

void writeIncomeReport(session::Session& p, IncomePeriod period)
{
    const Date today = p.output.DATE();
    sales::SaleTotals totals;
    publishTotals(p, totals.subtotal, totals.gst, totals.pst, totals.grandTotal());

    // File first, then the printer with its job begun: either failing stops
    // the report before a line is written anywhere.
    output::TextOutput& out = p.output;
    output::AlternateCapture file(out, incomeReportFile(period, today));
    output::PrinterJob job(out, kPrinter);

    printHeader(p, today);
    p.areas.DBSELECTAREA(store::tables::kSaveCart.workArea);
    if (p.areas.LASTREC() > 0)
        listLines(p, period, today, totals);
    else
        out.QOUT({Value(noRecordsLine(period))});

    const Number total = totals.grandTotal();
    publishTotals(p, totals.subtotal, totals.gst, totals.pst, total);
    REPORTFOOTER(p, totals.subtotal, totals.gst, totals.pst, total);
    file.finish();
    job.finish();
}

void REPORTHEADER(session::Session& p)
{
    printHeader(p, p.output.DATE());
}

void REPORTFOOTER(session::Session& p, const Number& subtotal, const Number& gst, const Number& pst,
                  const Number& total)
{
    session::OperationScope scope(p, "REPORTFOOTER");
    output::TextOutput& out = p.output;
    const std::string rule = " " + std::string(36, '=');
    out.QOUT({Value(rule)});
    out.QOUT({Value("      Sub total = $ " + output::numberText(subtotal))});
    out.QOUT({Value("          GST   = $ " + output::numberText(gst))});
    out.QOUT({Value("          PST   = $ " + output::numberText(pst))});
    out.QOUT({Value("          Total = $ " + output::numberText(total))});
    out.QOUT();
    out.QOUT({Value("      WE APPRECIATE YOUR BUSINESS!!      ")});
    out.QOUT({Value(rule)});
    out.QOUT();
}

void SAVECARTSUMUP(session::Session& p, sales::SaleTotals& totals)
{
    const store::WorkArea& ledger = p.areas.area(store::tables::kSaveCart.workArea);
    const sales::LedgerFields f(ledger);
    addLine(p, ledger.get(f.cost).number() * ledger.get(f.quantity).number(), ledger.storedBytes(f.category), totals);
}

}  // namespace qor::reports
