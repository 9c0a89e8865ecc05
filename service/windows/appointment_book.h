// Booking an appointment ("Makeappointment") and the grid over the whole
// appointment book ("currentappts").
//
// Promises:
//  - A booking appends one record to the appointments table (work area 1):
//    DATE is the date text of the date field (today's when untouched, else
//    the date typed or picked, date_box.h), TIME and CUSTOMER the texts as
//    typed, nothing checked; a date field holding no whole date books
//    nothing and says so at the field; text longer than
//    a field is stored cut to it (the store's rule). Then the window goes
//    and the customer-name index is rebuilt, which leaves the table at its
//    first appointment in name order. No message is shown.
//  - Closing the booking window with its close box stores nothing.
//  - The grid lists the book in name order starting at record 1 (earlier
//    names are above it, reached by scrolling up); cells are edited in
//    place, records appended, and deleted ones only marked until the next
//    pack (a cancellation in "appointmentchange").
//  - Either window asked for while open comes to the front as it is.
#pragma once

namespace qor::forms {
class Program;
}

namespace qor::service {

// Menu "Service Calls" / "Create Appointment", and "Make Next Appointment"
// of the on-site window: returns when the booking window is released.
void MAKEAPPT(forms::Program& p);
// "Set appt": stores the appointment and releases the booking window; while
// the date field holds no whole date it stores nothing, shows the hint at
// the date and leaves the window open.
void ENTERAPPT(forms::Program& p);
// Menu "Service Calls" / "Browse Appointment": returns when released.
void CURRAPPT(forms::Program& p);

}  // namespace qor::service
