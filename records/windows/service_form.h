// The services price-list form "services": a record form (record_form.h)
// over the services table (alias SERVICES, work area 5). Each change ends
// with the notice window.
//
// Promises, beyond those of every record form:
//  - Opening goes to record 1 of the services table and shows nothing: the
//    first right arrow shows record 2 (record 1 when there is only one) and
//    the first left arrow the last record. Asked for again while open, the
//    form only comes to the front and the table stays where it is.
//  - "Add" and "Update Record" first check that Price fits its field (width
//    from the table's header). When it does not, a message box names
//    "Price" and the largest (or smallest) value the field holds, nothing
//    is appended or changed, and the notice window is not shown. After
//    "Add" the new record is the one on display.
//  - "Remove" leaves the removed values shown, with no record on display;
//    the table is then at its first record. "Delete All" leaves the boxes
//    as they are.
//
// SHOWFIRSTSERVICE is the showing operation.
#pragma once

namespace qor::forms {

class Program;

// Menu "Files" / "Services": defines, centres and activates the form;
// returns when the window has been released.
void SERVICES(Program& p);
// The services table's current record into the boxes.
void SHOWFIRSTSERVICE(Program& p);
void ADDSERV(Program& p);      // "Add"
void SERVCHANGE(Program& p);   // "Update Record"
void REMOVESERV(Program& p);   // "Remove"
void SERVDBERASE(Program& p);  // "Delete All"
void NEXTSERVREC(Program& p);  // right arrow
void PREVSERVREC(Program& p);  // left arrow

}  // namespace qor::forms
