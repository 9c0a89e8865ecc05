// The two printed listings: today's appointments on "lpt1" for the
// technician's day (MYAPPOINTMENTS), every service record on "lpt2"
// (LISTSERVICEREC). Both print only to their printer, as one print job,
// and end with the notice window.
//
// Promises:
//  - Today's appointments: the five heading lines, then, in customer-name
//    order (the appointment table's index), every appointment whose DATE
//    text begins with today's date text (09/25/2017), as DATE, TIME and
//    CUSTOMER at their full widths. A date stored in another form is not
//    today's. Leaves work area 1 current at its end position.
//  - Service records: the three heading lines (the date as " 2017September25",
//    the year at width 5), then the record listing (output/record_listing.h)
//    of NAME, PHONE1, EMAIL, PRODUSED and SERVNOTE, each trimmed and followed
//    by a blank; PHONE2 is not listed, memo line breaks are carried into the
//    output. Leaves work area 9 current.
//  - Both leave the printer switched off and the alternate file untouched;
//    no table is changed.
//
// Errors: the output layer's TERM/2014 "Create error" for a printer that
// cannot be opened (before any line), the store's errors, BASE/1003 for a
// table without a field the listing reads, DBFNTX/1020 for an appointment
// field that is not a character field, and ALLTRIM's BASE/2022 for a
// service-record field that holds no text.
#pragma once

#include <string>

#include "core/date.h"

namespace qor::session {
class Session;
}

namespace qor::reports {

// " 2017September25": the heading date of the service-record listing.
std::string serviceListingDate(const Date& today);

// The listings up to their notice windows.
void printTodaysAppointments(session::Session& p);
void printServiceRecords(session::Session& p);

}  // namespace qor::reports
