// The parts of the reports that the operator scripts see only on a few
// days: the period tests at the edges of months and years, the date parts
// of file names and headings, and the report totals against the cart's rule
// over the same lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "output/number_text.h"
#include "reports/income_report.h"
#include "reports/listings.h"
#include "sales/cart_totals.h"
#include "session/session.h"
#include "store/table_layouts.h"
#include "tests/support/temp_folder.h"

namespace qor::reports {
namespace {

Date day(int y, int m, int d)
{
    return Date::fromParts(y, m, d);
}

// Periods are calendar units and not spans of days: a sale of September 1 counts for the month on
// September 30, but one of September 30 no longer counts on October 1. The year has to agree for a
// day or a month too. A default Date, standing for a line with no date, is expected outside both
// the day and the year.
TEST(IncomePeriods, FollowTheCalendarOfToday)
{
    using P = IncomePeriod;
    struct Case {
        P period;
        Date sold;
        Date today;
        bool in;
    } cases[] = {
        {P::Day, day(2017, 9, 25), day(2017, 9, 25), true},
        {P::Day, day(2016, 9, 25), day(2017, 9, 25), false},  // same day, an earlier year
        {P::Day, day(2017, 8, 25), day(2017, 9, 25), false},
        {P::Day, day(2017, 9, 24), day(2017, 9, 25), false},
        {P::Month, day(2017, 9, 1), day(2017, 9, 30), true},
        {P::Month, day(2017, 9, 30), day(2017, 10, 1), false},
        {P::Month, day(2016, 9, 25), day(2017, 9, 25), false},
        {P::Year, day(2017, 1, 1), day(2017, 12, 31), true},
        {P::Year, day(2016, 12, 31), day(2017, 1, 1), false},
        {P::Year, day(2018, 1, 1), day(2017, 12, 31), false},  // a line dated ahead
        {P::Day, day(2016, 2, 29), day(2016, 2, 29), true},
        {P::Day, Date(), day(2017, 9, 25), false},
        {P::Year, Date(), day(2017, 9, 25), false},
    };
    // All cases share one expectation, so the message gives the period's number, the sale date and
    // today's date to tell which case failed.
    for (const Case& c : cases)
        EXPECT_EQ(inPeriod(c.period, c.sold, c.today), c.in)
            << static_cast<int>(c.period) << " " << c.sold.toStored() << " on " << c.today.toStored();
}

TEST(ReportDates, HaveNoLeadingZerosExceptTheListingsYearBlank)
{
    // Year, month name and day run together, with the day as short as it goes: the 25th gives
    // "2017September25" and the 5th gives "2017September5". Days of one and two digits therefore
    // produce names of different lengths.
    EXPECT_EQ(reportDatePart(day(2017, 9, 25)), "2017September25");
    EXPECT_EQ(reportDatePart(day(2017, 9, 5)), "2017September5");
    EXPECT_EQ(reportDatePart(day(2018, 1, 1)), "2018January1");
    // The service listing uses the same text with one blank in front, and the day is still not
    // padded.
    EXPECT_EQ(serviceListingDate(day(2017, 9, 25)), " 2017September25");
    EXPECT_EQ(serviceListingDate(day(2017, 9, 5)), " 2017September5");
    // The daily name is a bare file name, while the monthly and yearly ones carry the full Reports
    // path. All three end in the full date, so a monthly report made on another day gets another
    // name.
    EXPECT_EQ(incomeReportFile(IncomePeriod::Day, day(2017, 12, 31)), "QORdailyincome2017December31.txt");
    EXPECT_EQ(incomeReportFile(IncomePeriod::Month, day(2017, 9, 5)),
              "c:\\QOR_APPS\\Reports\\QORMonthincome2017September5.txt");
    EXPECT_EQ(incomeReportFile(IncomePeriod::Year, day(2017, 9, 5)),
              "c:\\QOR_APPS\\Reports\\QORYearincome2017September5.txt");
}

// The category is kept exactly as it will be stored, trailing blanks and capitals included,
// because both decide whether a line counts as a product.
struct Line {
    double price;
    double quantity;
    const char* category;
};

// The same lines in the cart and in the ledger (sold today), with the
// program's tables made from their layouts.
class ReportTotals : public ::testing::Test {
protected:
    // Starts from nothing on every call: a new folder, new empty tables and a new session, so no
    // lines of the ledger tried before are left in the totals.
    void fill(const std::vector<Line>& lines)
    {
        // The session ends before its folder is replaced, since it has tables open there.
        program.reset();
        folder = std::make_unique<qor::testing::TempFolder>();
        for (const char* table : {"cartitems", "savecart", "company"})
            store::createEmptyTable(folder->path(), *store::findLayout(table));
        program = std::make_unique<session::Session>(folder->path(), Clock(), output::Environment::fixed({}));
        store::WorkAreas& a = program->areas;
        // The areas are opened by number: 6 holds the cart, 7 the sales ledger and 8 the company.
        for (auto [area, file] : {std::pair{6, "cartitems.dbf"}, {7, "savecart.dbf"}, {8, "company.dbf"}}) {
            a.DBSELECTAREA(area);
            ASSERT_TRUE(a.DBUSEAREA(file));
        }
        // The date comes from the session's own output and not from a fixed day, so the lines are
        // sold today as the session sees it and fall within the daily report.
        const Date today = program->output.DATE();
        for (const Line& l : lines) {
            // DBAPPEND and assignOfCurrent work on the selected area, so each line selects the
            // cart, writes its record, then selects the ledger and writes the same figures under
            // that table's field names.
            a.DBSELECTAREA(6);
            a.DBAPPEND();
            a.assignOfCurrent("PRICE", Value(Number::decimal(l.price, 2)));
            a.assignOfCurrent("QTY", Value(Number::decimal(l.quantity, 2)));
            a.assignOfCurrent("CATSTORE", Value(l.category));
            a.DBSELECTAREA(7);
            a.DBAPPEND();
            a.assignOfCurrent("COST", Value(Number::decimal(l.price, 2)));
            a.assignOfCurrent("QUANTITY", Value(Number::decimal(l.quantity, 2)));
            a.assignOfCurrent("TRANSACTIO", Value(today));
            a.assignOfCurrent("STOCAT", Value(l.category));
        }
    }
    // The variable must already exist, as the result of find is used unchecked; call this only
    // after the report has run.
    const Number& variable(const char* name) { return program->vars.find(name)->number(); }

    // Ends the session while the folder it works in still exists.
    void TearDown() override { program.reset(); }

    std::unique_ptr<qor::testing::TempFolder> folder;
    std::unique_ptr<session::Session> program;
};

TEST_F(ReportTotals, AreTheCartTotalsOfTheSameLinesLeftInTheReportVariables)
{
    // The first ledger gives 80.00 + 30.00 = 110.00, with 5.50 and 2.10 in taxes, 117.60 in all.
    // The third mixes fractional quantities with a padded "product   " and a capitalised
    // "Product", where two separate rules would be likely to part. The last has no lines, so the
    // totals must agree at zero as well.
    const std::vector<std::vector<Line>> ledgers = {
        {{80.00, 1, "service"}, {10.00, 3, "product"}},
        {{0.99, 1, "product"}},
        {{10.00, 2.5, "service"}, {19.99, 7, "product   "}, {0.01, 0.5, "Product"}},
        {{45.50, 2, "service"}},
        {},
    };
    for (const auto& lines : ledgers) {
        fill(lines);
        const sales::SaleTotals cart = sales::cartTotals(*program);
        writeIncomeReport(*program, IncomePeriod::Day);
        // The two arrays run in parallel: position i of one is the expected value of the variable
        // named at position i of the other.
        const Number expected[] = {cart.subtotal, cart.gst, cart.pst, cart.grandTotal()};
        const char* names[] = {"SUBTTL", "GSTTTL", "PSTTTL", "GRDTTL"};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(std::string(names[i]) + " over " + std::to_string(lines.size()) + " lines");
            // The values must be exactly equal, with no tolerance. The text is compared as well
            // because it shows the width and decimals a number carries, which can differ between
            // equal values.
            EXPECT_EQ(variable(names[i]).value(), expected[i].value());
            EXPECT_EQ(output::numberText(variable(names[i])), output::numberText(expected[i]));
        }
        // The report leaves its channels off and the ledger current.
        EXPECT_FALSE(program->output.alternateOn());
        EXPECT_FALSE(program->output.printerOn());
        EXPECT_EQ(program->areas.currentNumber(), 7);
    }
}

}  // namespace
}  // namespace qor::reports
