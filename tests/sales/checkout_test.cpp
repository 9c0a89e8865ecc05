// The checkout and the receipt where an operator script does not reach: a
// cart recorded in the sales ledger once whichever of "Save" and "Pay Now"
// records it and however often, a cart changed after a Save, an empty
// cart, and the invoice that the print choice prints through printInvoice.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "sales/checkout.h"
#include "sales/receipt.h"
#include "session/session.h"
#include "store/table_layouts.h"
#include "tests/support/temp_folder.h"

namespace qor::sales {
namespace {

// Each test starts with every table of the program made and opened in its own work area, one
// company record, a customer name and a cart of two lines worth 110 before tax.
class CheckoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The files are made in a first pass, before the session exists; the second pass below
        // only opens them.
        for (const store::TableLayout& layout : store::tableLayouts())
            store::createEmptyTable(folder.path(), layout);
        // The folder that stands for c:\QOR_APPS\Receipts inside the test folder, where the
        // receipts are counted later.
        std::filesystem::create_directories(folder / "drive_c/QOR_APPS/Receipts");
        // The session starts at a set date and time, so the sale date in the ledger can be
        // compared with September 25, 2017.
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
        // This variable names the customer; the checkout copies it to TRANSNAME in the ledger,
        // which one test below relies on.
        program->vars.assign("STOCNAME", Value("Smith, John                   "));
        addLine("Diagnostic check", 80, 1, "service");
        addLine("USB cable", 10, 3, "product");
    }

    // Selects the cart itself, so it can be called whatever area was left selected before. Nothing
    // is recorded until a Save or a payment.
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

    // Leaves the asked area selected, so a test that goes on to move or edit another table must
    // select that one again. The count includes records that are marked deleted.
    std::int64_t records(int area)
    {
        program->areas.DBSELECTAREA(area);
        return program->areas.LASTREC();
    }

    qor::testing::TempFolder folder;
    std::unique_ptr<session::Session> program;
};

// The ledger as python3-dbf would list it: item|quantity|deleted, one line
// per record.
std::vector<std::string> ledgerLines(session::Session& p)
{
    std::vector<std::string> lines;
    // Reaches the ledger by its number without selecting it, but does leave it on its last record.
    store::WorkArea& ledger = p.areas.area(7);
    for (std::int64_t r = 1; r <= ledger.lastrec(); ++r) {
        ledger.goTo(r);
        std::string item = ledger.get(ledger.fieldIndex("ITEM")).text();
        // Cuts the field's trailing blanks. For an item of blanks only, the search result plus one
        // wraps to 0 and the whole text goes.
        item.erase(item.find_last_not_of(' ') + 1);
        // The quantity is taken as the bytes in the record and not as a number, so its width and
        // decimals are checked too: 3 reads as "    3.00".
        lines.push_back(item + "|" + std::string(ledger.storedBytes(ledger.fieldIndex("QUANTITY"))) + "|" +
                        (ledger.deleted() ? "deleted" : "live"));
    }
    return lines;
}

TEST_F(CheckoutTest, CartSavedTwiceAndThenPaidIsInTheLedgerOnce)
{
    EXPECT_EQ(SAVECART(*program), Recording::Recorded);
    EXPECT_EQ(records(7), 2);
    EXPECT_EQ(records(6), 2);  // "Save" leaves the cart as it is
    // The second Save finds the ledger already matching the cart and writes nothing. The payment
    // below does the same for the ledger, then empties the cart, adds one record in area 1 and
    // leaves one receipt file.
    EXPECT_EQ(SAVECART(*program), Recording::Unchanged);
    EXPECT_EQ(records(7), 2);
    EXPECT_EQ(PAYBILL(*program), Checkout::Paid);
    EXPECT_EQ(records(7), 2);
    EXPECT_EQ(records(6), 0);
    EXPECT_EQ(records(1), 1);
    EXPECT_EQ(qor::testing::filesIn(folder / "drive_c/QOR_APPS/Receipts").size(), 1u);
    program->areas.DBSELECTAREA(7);
    // The second ledger record is the second cart line, so the order of the cart is kept.
    program->areas.DBGOTO(2);
    EXPECT_EQ(program->areas.fieldByAlias("SAVECART", "ITEM").text().substr(0, 9), "USB cable");
    EXPECT_EQ(program->areas.fieldByAlias("SAVECART", "TRANSACTIO").date(), Date::fromParts(2017, 9, 25));
}

TEST_F(CheckoutTest, CartChangedAfterASaveIsRecordedAsItIsNow)
{
    ASSERT_EQ(SAVECART(*program), Recording::Recorded);
    // A line added: appended; the lines saved before stay where they are.
    addLine("Fan", 25, 1, "product");
    EXPECT_EQ(SAVECART(*program), Recording::Rewritten);
    EXPECT_EQ(ledgerLines(*program), (std::vector<std::string>{"Diagnostic check|    1.00|live",
                                                               "USB cable|    3.00|live", "Fan|    1.00|live"}));
    // A quantity edited: its record rewritten in place.
    program->areas.DBSELECTAREA(6);
    // The cart's second line goes from 3 to 5. The count stays at three and only the second record
    // differs, which shows that no correcting record is appended.
    program->areas.DBGOTO(2);
    program->areas.assignByAlias("CARTITEMS", "QTY", Value(Number::decimal(5, 2)));
    EXPECT_EQ(SAVECART(*program), Recording::Rewritten);
    EXPECT_EQ(ledgerLines(*program), (std::vector<std::string>{"Diagnostic check|    1.00|live",
                                                               "USB cable|    5.00|live", "Fan|    1.00|live"}));
    // A line gone: its record sells nothing and is marked deleted.
    program->areas.DBSELECTAREA(6);
    program->areas.DBGOTO(3);
    // DBDELETE only marks the line; DBPACK takes it out, so the cart has two lines against three
    // ledger records.
    program->areas.DBDELETE();
    program->areas.DBPACK();
    EXPECT_EQ(SAVECART(*program), Recording::Rewritten);
    // The record left over keeps its place with quantity 0.00 and a deletion mark. A total that
    // reads it anyway gains nothing from it, and the records before it keep their numbers.
    EXPECT_EQ(ledgerLines(*program), (std::vector<std::string>{"Diagnostic check|    1.00|live",
                                                               "USB cable|    5.00|live", "Fan|    0.00|deleted"}));
    // Another customer chosen: the records name the one paid for.
    program->vars.assign("STOCNAME", Value("Jones, Mary"));
    EXPECT_EQ(PAYBILL(*program), Checkout::Paid);
    // Still three, since the deleted record is counted. Only records 1 and 2 are sold to the new
    // customer, so the loop below leaves out the third.
    EXPECT_EQ(records(7), 3);
    program->areas.DBSELECTAREA(7);
    for (std::int64_t r : {1, 2}) {
        program->areas.DBGOTO(r);
        EXPECT_EQ(program->areas.fieldByAlias("SAVECART", "TRANSNAME").text().substr(0, 11), "Jones, Mary");
    }
}

// Payment ends the link between a cart and its ledger records. Identical lines entered afterwards
// are therefore Recorded and not Unchanged, and the ledger goes from 2 records to 4. Paying that
// second cart adds none, but does add a second record in area 1.
TEST_F(CheckoutTest, TheSameLinesAfterAPaidCartAreANewSale)
{
    ASSERT_EQ(PAYBILL(*program), Checkout::Paid);
    addLine("Diagnostic check", 80, 1, "service");
    addLine("USB cable", 10, 3, "product");
    EXPECT_EQ(SAVECART(*program), Recording::Recorded);
    EXPECT_EQ(records(7), 4);
    EXPECT_EQ(PAYBILL(*program), Checkout::Paid);
    EXPECT_EQ(records(7), 4);
    EXPECT_EQ(records(1), 2);
}

TEST_F(CheckoutTest, AnEmptyCartIsNeitherRecordedNorPrinted)
{
    ASSERT_EQ(PAYBILL(*program), Checkout::Paid);
    // The count after the one real payment, kept so that both refused calls can be checked against
    // it.
    const std::int64_t ledger = records(7);
    // Pay Now again, on the cart the first one emptied: nothing at all.
    EXPECT_EQ(PAYBILL(*program), Checkout::EmptyCart);
    EXPECT_EQ(SAVECART(*program), Recording::EmptyCart);
    EXPECT_EQ(records(7), ledger);
    EXPECT_EQ(records(1), 1);
    EXPECT_EQ(qor::testing::filesIn(folder / "drive_c/QOR_APPS/Receipts").size(), 1u);
    // The first payment left one printer file on LPT2 and one receipt; a second of either would
    // mean that the empty cart had been printed.
    EXPECT_EQ(qor::testing::filesIn(folder / "printer/LPT2").size(), 1u);
}

TEST_F(CheckoutTest, InvoiceOnAPrinterIsThePrinterCopyWithItsPaymentReference)
{
    printInvoice(*program, "lpt1", "Payment by cheque.   Cheque #4471");
    const auto jobs = qor::testing::filesIn(folder / "printer/LPT1");
    // There must be exactly one job before the first is read; with none, begin() could not be
    // dereferenced.
    ASSERT_EQ(jobs.size(), 1u);
    const std::string job = qor::testing::readFile(folder / "printer/LPT1" / *jobs.begin());
    std::string expected =
        qor::testing::readFile(std::filesystem::path(QOR_SOURCE_DIR) / "tests/sales/expected/worked_example.prn");
    const std::size_t time = job.find("Time: ");
    ASSERT_NE(time, std::string::npos);
    // The printed time is taken from the job itself, the eight characters after "Time: ", and put
    // in place of the six-character mark in the expected text. Everything else has to match byte
    // for byte.
    expected.replace(expected.find("@TIME@"), 6, job.substr(time + 6, 8));
    const std::string reference = "Payment Reference:  ";
    expected.insert(expected.find(reference) + reference.size(), "Payment by cheque.   Cheque #4471");
    // This has to follow the insertion, as it looks for the cheque number just put in. Two blanks
    // after it are dropped, so the rest of the line lines up with the job.
    expected.erase(expected.find("#4471") + 5, 2);  // the checkout's two blanks
    EXPECT_EQ(job, expected);
    // Printing records nothing.
    EXPECT_EQ(records(7), 0);
    EXPECT_EQ(records(1), 0);
    EXPECT_EQ(records(6), 2);
}

// The name carries hours and minutes only, so 09:30:12, 09:30:40 and 09:30:59 all want "_0930". A
// name already taken gets -2, then -3. The test writes each file itself to make the name taken
// before it asks for the next.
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
    // Here the day fills two places with a blank, unlike in report names: the 5th gives "September
    // 5" and the 25th "December 25", both after one leading blank.
    EXPECT_EQ(receiptDateText(Date::fromParts(2017, 9, 5)), " 2017September  5");
    EXPECT_EQ(receiptDateText(Date::fromParts(2017, 12, 25)), " 2017December 25");
}

}  // namespace
}  // namespace qor::sales
