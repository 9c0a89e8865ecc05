// The checkout and the receipt where an operator script does not reach: a
// cart saved by the invoicing window's "Save" and then paid, and the
// invoice that the print choice prints through printInvoice.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "sales/checkout.h"
#include "sales/receipt.h"
#include "session/session.h"
#include "store/table_layouts.h"
#include "tests/support/temp_folder.h"

namespace qor::sales {
namespace {

class CheckoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const store::TableLayout& layout : store::tableLayouts())
            store::createEmptyTable(folder.path(), layout);
        std::filesystem::create_directories(folder / "drive_c/QOR_APPS/Receipts");
        program = std::make_unique<session::Session>(folder.path(), Clock(*Clock::parse("2017-09-25 14:05:00")),
                                                     output::Environment::fixed({}));
        store::WorkAreas& a = program->areas;
        for (const store::TableLayout& layout : store::tableLayouts()) {
            a.DBSELECTAREA(layout.workArea);
            ASSERT_TRUE(a.DBUSEAREA(layout.fileName));
        }
        program->output.SET(2, Value(true));
        program->output.SETCENTURY(Value(true));
        a.DBSELECTAREA(8);
        a.DBAPPEND();
        a.assignByAlias("COMPANY", "COMPANY", Value("Quick Onsite Repair Ltd."));
        a.assignByAlias("COMPANY", "PHONE", Value("604-555-0100"));
        program->vars.assign("STOCNAME", Value("Smith, John                   "));
        addLine("Diagnostic check", 80, 1, "service");
        addLine("USB cable", 10, 3, "product");
    }

    void addLine(const char* item, double price, double qty, const char* category)
    {
        store::WorkAreas& a = program->areas;
        a.DBSELECTAREA(6);
        a.DBAPPEND();
        a.assignByAlias("CARTITEMS", "ITEM", Value(item));
        a.assignByAlias("CARTITEMS", "PRICE", Value(Number::decimal(price, 2)));
        a.assignByAlias("CARTITEMS", "QTY", Value(Number::decimal(qty, 2)));
        a.assignByAlias("CARTITEMS", "CATSTORE", Value(category));
    }

    std::int64_t records(int area)
    {
        program->areas.DBSELECTAREA(area);
        return program->areas.LASTREC();
    }

    qor::testing::TempFolder folder;
    std::unique_ptr<session::Session> program;
};

TEST_F(CheckoutTest, CartSavedAndThenPaidIsInTheLedgerTwice)
{
    SAVECART(*program);
    EXPECT_EQ(records(7), 2);
    EXPECT_EQ(records(6), 2);  // "Save" leaves the cart as it is
    PAYBILL(*program);
    EXPECT_EQ(records(7), 4);
    EXPECT_EQ(records(6), 0);
    EXPECT_EQ(records(1), 1);
    program->areas.DBSELECTAREA(7);
    program->areas.DBGOTO(4);
    EXPECT_EQ(program->areas.fieldByAlias("SAVECART", "ITEM").text().substr(0, 9), "USB cable");
    EXPECT_EQ(program->areas.fieldByAlias("SAVECART", "TRANSACTIO").date(), Date::fromParts(2017, 9, 25));
}

TEST_F(CheckoutTest, InvoiceOnAPrinterIsThePrinterCopyWithItsPaymentReference)
{
    printInvoice(*program, "lpt1", "Payment by cheque.   Cheque #4471");
    const auto jobs = qor::testing::filesIn(folder / "printer/LPT1");
    ASSERT_EQ(jobs.size(), 1u);
    const std::string job = qor::testing::readFile(folder / "printer/LPT1" / *jobs.begin());
    std::string expected =
        qor::testing::readFile(std::filesystem::path(QOR_SOURCE_DIR) / "tests/sales/expected/worked_example.prn");
    const std::size_t time = job.find("Time: ");
    ASSERT_NE(time, std::string::npos);
    expected.replace(expected.find("@TIME@"), 6, job.substr(time + 6, 8));
    const std::string reference = "Payment Reference:  ";
    expected.insert(expected.find(reference) + reference.size(), "Payment by cheque.   Cheque #4471");
    expected.erase(expected.find("#4471") + 5, 2);  // the checkout's two blanks
    EXPECT_EQ(job, expected);
    // Printing records nothing.
    EXPECT_EQ(records(7), 0);
    EXPECT_EQ(records(1), 0);
    EXPECT_EQ(records(6), 2);
}

TEST_F(CheckoutTest, ReceiptNamesNeverReplaceAReceiptOfTheSameMinute)
{
    const std::string first = newReceiptFileName(*program, " 2017September  5", "09:30:12");
    EXPECT_EQ(first, "c:\\QOR_APPS\\Receipts\\receipt 2017September  5_0930.txt");
    std::ofstream(folder / "drive_c/QOR_APPS/Receipts/receipt 2017September  5_0930.txt") << "x";
    EXPECT_EQ(newReceiptFileName(*program, " 2017September  5", "09:30:40"),
              "c:\\QOR_APPS\\Receipts\\receipt 2017September  5_0930-2.txt");
    std::ofstream(folder / "drive_c/QOR_APPS/Receipts/receipt 2017September  5_0930-2.txt") << "x";
    EXPECT_EQ(newReceiptFileName(*program, " 2017September  5", "09:30:59"),
              "c:\\QOR_APPS\\Receipts\\receipt 2017September  5_0930-3.txt");
    EXPECT_EQ(receiptDateText(Date::fromParts(2017, 9, 5)), " 2017September  5");
    EXPECT_EQ(receiptDateText(Date::fromParts(2017, 12, 25)), " 2017December 25");
}

}  // namespace
}  // namespace qor::sales
