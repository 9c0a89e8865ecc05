// The appointment book's rules: a booking and a cancellation, over the
// session's appointments table (work area 1), without windows. The windows
// (service/windows/) read their boxes, call these with plain values, and
// tell the operator afterwards.
//
// Unit of work: each call is one operator action; it opens its
// store::ActionUnit, writes, and commits before it returns (called inside
// an open unit it joins that one). A failure throws the store's error,
// nothing of the call committed.
#pragma once

#include <cstdint>

#include "core/value.h"

namespace qor::session {
class Session;
}

namespace qor::service {

// What a booking stores: the date (a whole date, stored as its date text
// under the session's date format), and the time and customer texts as
// typed, nothing checked; text longer than its field is cut to it.
struct Booking {
    Value date;
    Value time;
    Value customer;
};

// Appends the booking's record, then rebuilds the customer-name index,
// which leaves the table at its first appointment in name order.
void bookAppointment(session::Session& s, const Booking& booking);

// Removes the appointment with record number `shown` (none when 0) and
// packs the table, so records marked deleted elsewhere go too and later
// records move up. Leaves the appointments table selected.
void cancelAppointment(session::Session& s, std::int64_t shown);

}  // namespace qor::service
