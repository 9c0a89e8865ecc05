// The appointment change window "appointmentchange": find an appointment by
// customer name, page through the book, cancel the appointment on display.
//
// Promises:
//  - Every operation works on the appointments table (work area 1),
//    whatever another window selected in between, and leaves it selected.
//  - "Search" rebuilds the customer-name index, then finds the first
//    appointment in name order whose CUSTOMER begins with the typed text,
//    byte for byte and case-sensitive (an empty text finds the first name);
//    it shows it, the stored name replacing what was typed. Nothing found
//    (or an empty book) leaves the boxes as they were, and no message.
//  - The arrows step in record order from the table's current record and
//    wrap both ways, also from the end position; on an empty book they show
//    empty boxes.
//  - "Cancel Appt" removes the appointment on display and only that one:
//    the one the last search or arrow showed since the window opened. With
//    none on display (nothing shown yet, the last search found nothing, or
//    the book is empty) it removes nothing. Either way the table is packed
//    (records marked in the appointment grid go too and later records move
//    up), the notice window is shown, the table goes to record 1 and the
//    window is released.
//  - Text typed into the date and time boxes is never stored.
#pragma once

namespace qor::forms {
class Program;
}

namespace qor::service {

// Menu "Service Calls" / "Cancel Appointment": returns when released.
void APPTCHNGE(forms::Program& p);
void SEARCHREC(forms::Program& p);    // "Search"
void DELAPPT(forms::Program& p);      // "Cancel Appt"
void NEXTAPPTREC(forms::Program& p);  // right arrow
void PREVAPPTREC(forms::Program& p);  // left arrow
// The current appointment into the three boxes.
void SHOWAPPT(forms::Program& p);

}  // namespace qor::service
