// The on-site window "attendingcustomer": the technician at a call looks the
// customer up, stores the call as a service record and books the next visit.
//
// Promises:
//  - Opening it sets the department text DEPT to "attdcust" and selects the
//    customers table; closing it selects the appointments table again and
//    discards whatever was typed and not stored.
//  - "Search Customer" runs the customer pick list, then CHOSECUST(DEPT):
//    the current customer name STOCNAME becomes the chosen customer's NAME
//    (what a later checkout logs), and the window DEPT names gets it:
//    "chargecust" the charge window's name box only; any other text the
//    on-site window's name, first phone and e-mail boxes (the second phone
//    keeps what was typed). A window that is not open is not written to;
//    STOCNAME is set all the same.
//  - "Enter This Appointment" appends one service record holding the six
//    boxes as they are (a rich edit box's text with its line breaks, in the
//    memo); no message, the boxes keep their contents, so pressing it again
//    stores an identical second record.
//  - "Make Next Appointment" opens the booking window over this one, which
//    keeps its contents.
//  - Asked for while open, the window comes to the front as it is.
#pragma once

#include "core/value.h"

namespace qor::forms {
class Program;
}

namespace qor::service {

// Menu "Service Calls" / "Attending Appointment": returns when released.
void ATTENDCUST(forms::Program& p);
void INVCUST2(forms::Program& p);  // "Search Customer"
// The customers table's current record into the window `department` names.
void CHOSECUST(forms::Program& p, const Value& department);
void RECCUST(forms::Program& p);  // "Enter This Appointment"

}  // namespace qor::service
