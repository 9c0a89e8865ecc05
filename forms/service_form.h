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
//    "Price" and the largest value the field holds, nothing is appended or
//    changed, and the notice window is not shown.
//  - "Remove" leaves the removed values shown; the table is then at its
//    first record. "Delete All" leaves the boxes as they are.
//  - Writes at the end position (after "Delete All") store nothing; the
//    notice window is shown all the same.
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
