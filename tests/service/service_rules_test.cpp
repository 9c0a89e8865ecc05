// The service rules without windows: a booking, a cancellation and an
// on-site call, each one committed action (the session refuses any write
// outside a unit, so a rule that forgot its unit fails here), checked in
// the files afterwards.
#include "service/appointments.h"
#include "service/service_calls.h"
#include "store/action_unit.h"
#include "tests/support/shop_session.h"

namespace qor::service {
namespace {

using store::tables::kAppointments;
using store::tables::kServiceRecords;

class ServiceRules : public qor::testing::ShopSessionTest {
protected:
    void book(const char* customer, int day, const char* time)
    {
        bookAppointment(*session, {Value(Date::fromParts(2017, 9, day)), Value(time), Value(customer)});
    }
};

TEST_F(ServiceRules, ABookingStoresTheTypedValuesWithTheDateAsText)
{
    book("Smith, John", 26, "10:30 am");
    EXPECT_FALSE(session->areas.uncommitted());
    // The index rebuilt leaves the book at its first name.
    EXPECT_EQ(session->areas.currentNumber(), kAppointments.workArea);
    const auto t = reopened(kAppointments);
    ASSERT_EQ(t->recordCount(), 1);
    EXPECT_EQ(field(*t, 1, "CUSTOMER"), "Smith, John");
    EXPECT_EQ(field(*t, 1, "DATE"), "09/26/2017");
    EXPECT_EQ(field(*t, 1, "TIME"), "10:30 am");
    EXPECT_EQ(field(*t, 1, "COMPLETED"), "");
}

TEST_F(ServiceRules, ACancellationRemovesExactlyTheAppointmentShown)
{
    book("Adams", 25, "9am");
    book("Brown", 26, "10am");
    book("Clark", 27, "11am");
    cancelAppointment(*session, 2);
    auto t = reopened(kAppointments);
    ASSERT_EQ(t->recordCount(), 2);
    EXPECT_EQ(field(*t, 1, "CUSTOMER"), "Adams");
    EXPECT_EQ(field(*t, 2, "CUSTOMER"), "Clark");
    // With none shown nothing is removed, but the book is still packed.
    t.reset();
    open();
    session->areas.DBSELECTAREA(kAppointments.workArea);
    session->areas.DBGOTO(1);
    {
        store::ActionUnit unit(session->areas);
        session->areas.DBDELETE();  // as the appointment grid marks one
        unit.commit();
    }
    cancelAppointment(*session, 0);
    t = reopened(kAppointments);
    ASSERT_EQ(t->recordCount(), 1);
    EXPECT_EQ(field(*t, 1, "CUSTOMER"), "Clark");
}

TEST_F(ServiceRules, AnOnSiteCallIsOneServiceRecordWithItsMemoTexts)
{
    const ServiceCall call{Value("Smith, John"),
                           Value("604-555-0101"),
                           Value(""),
                           Value("john@example.com"),
                           Value("USB cable\nPower supply"),
                           Value("Replaced the supply.\nTested.")};
    recordServiceCall(*session, call);
    recordServiceCall(*session, call);
    const auto t = reopened(kServiceRecords);
    ASSERT_EQ(t->recordCount(), 2);
    for (std::int64_t r : {1, 2}) {
        EXPECT_EQ(field(*t, r, "NAME"), "Smith, John");
        EXPECT_EQ(field(*t, r, "PHONE1"), "604-555-0101");
        EXPECT_EQ(field(*t, r, "EMAIL"), "john@example.com");
        EXPECT_EQ(field(*t, r, "PRODUSED"), "USB cable\nPower supply");
        EXPECT_EQ(field(*t, r, "SERVNOTE"), "Replaced the supply.\nTested.");
    }
}

}  // namespace
}  // namespace qor::service
