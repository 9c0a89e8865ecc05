// The services price-list form "services" (services table, alias SERVICES,
// work area 5): add a service from the typed values, overwrite the current
// one, remove it, erase the table, page with the two arrow pictures. Each
// change ends with the notice window.
//
// Promises:
//  - Opening goes to record 1 of the services table and shows nothing: the
//    boxes start empty, the first right arrow shows record 2 (record 1 when
//    there is only one) and the first left arrow the last record.
//  - Every operation selects area 5 first and reads and writes the fields
//    by alias, so the products form (or any other window) open beside it is
//    never disturbed.
//  - "Add" and "Update Record" first check that Price fits its field (width
//    from the table's header). When it does not, a message box names
//    "Price" and the largest (or smallest) value the field holds, nothing is appended or
//    changed, and the notice window is not shown.
//  - "Remove" leaves the removed values shown; the table is then at its
//    first record. "Delete All" leaves the boxes as they are.
//  - "Update Record" and "Remove" act on the record on display
//    (record_on_display.h), going back to it when another window moved the
//    table meanwhile. With none on display (right after opening, after
//    "Remove" or "Delete All") they change nothing and say "No record is
//    shown." instead of the notice window. After "Add" the new record is
//    the one on display.
//
// Operations started by a control or the menu are named on the operation
// stack by their action; SHOWFIRSTSERVICE, which the arrows call, names
// itself.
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
