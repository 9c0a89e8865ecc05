// The record rules without windows: a customer added, then updated, then
// removed, a table erased, the company profile saved; each one committed
// action (the session refuses any write outside a unit), checked in the
// files afterwards.
#include "records/record_rules.h"
#include "tests/support/shop_session.h"

namespace qor::records {
namespace {

using store::tables::kCompany;
using store::tables::kCustomers;
using store::tables::kProducts;

class RecordRules : public qor::testing::ShopSessionTest {};

TEST_F(RecordRules, ACustomerAddedThenUpdatedThenRemoved)
{
    const FieldValue smith[] = {
        {"NAME", Value("Smith, John")}, {"CITY", Value("Vancouver")}, {"PHONE1", Value("604-555-0101")}};
    const FieldValue jones[] = {{"NAME", Value("Jones, Mary")}, {"CITY", Value("Burnaby")}};
    EXPECT_EQ(addRecord(*session, kCustomers, smith), 1);
    EXPECT_EQ(addRecord(*session, kCustomers, jones), 2);
    EXPECT_FALSE(session->areas.uncommitted());

    // Another area selected and the table moved meanwhile: the rule still
    // writes the record it is given.
    session->areas.DBSELECTAREA(kProducts.workArea);
    session->areas.area(kCustomers.workArea).goTo(2);
    const FieldValue moved[] = {{"CITY", Value("Surrey")}, {"EMAIL", Value("john@example.com")}};
    updateRecord(*session, kCustomers, 1, moved);
    EXPECT_EQ(session->areas.currentNumber(), kCustomers.workArea);
    EXPECT_EQ(session->areas.RECNO(), 1);

    auto t = reopened(kCustomers);
    ASSERT_EQ(t->recordCount(), 2);
    EXPECT_EQ(field(*t, 1, "NAME"), "Smith, John");
    EXPECT_EQ(field(*t, 1, "CITY"), "Surrey");
    EXPECT_EQ(field(*t, 1, "PHONE1"), "604-555-0101");
    EXPECT_EQ(field(*t, 1, "EMAIL"), "john@example.com");
    EXPECT_EQ(field(*t, 2, "CITY"), "Burnaby");

    t.reset();
    open();
    EXPECT_EQ(removeRecord(*session, kCustomers, 1), 1);  // the first remaining one
    t = reopened(kCustomers);
    ASSERT_EQ(t->recordCount(), 1);
    EXPECT_EQ(field(*t, 1, "NAME"), "Jones, Mary");

    t.reset();
    open();
    EXPECT_EQ(removeRecord(*session, kCustomers, 1), 0);  // none left
    EXPECT_EQ(reopened(kCustomers)->recordCount(), 0);
}

TEST_F(RecordRules, ErasingATableRemovesEveryRecord)
{
    const FieldValue item[] = {{"ITEM", Value("USB cable")}, {"PRICE", Value(Number::decimal(9.95, 2))}};
    addRecord(*session, kProducts, item);
    addRecord(*session, kProducts, item);
    eraseTable(*session, kProducts);
    EXPECT_EQ(reopened(kProducts)->recordCount(), 0);
}

TEST_F(RecordRules, TheCompanyProfileIsTheFirstRecordMadeWhenThereIsNone)
{
    const FieldValue first[] = {{"COMPANY", Value("Quick Onsite Repair Ltd.")}, {"PHONE", Value("604-555-0100")}};
    const FieldValue second[] = {{"COMPANY", Value("QOR Ltd.")}};
    saveCompanyProfile(*session, first);
    saveCompanyProfile(*session, second);
    const auto t = reopened(kCompany);
    ASSERT_EQ(t->recordCount(), 1);
    EXPECT_EQ(field(*t, 1, "COMPANY"), "QOR Ltd.");
    EXPECT_EQ(field(*t, 1, "PHONE"), "604-555-0100");
}

}  // namespace
}  // namespace qor::records
