// The three pick lists: customers, resellable products and services. Each
// is a window holding one browse grid over its table; the operator
// highlights a row and double-clicks it (or closes the window).
//
// Promises:
//  - Each list starts with its table at its first record and no row
//    highlighted. While a pick list is open, browse synchronisation is on:
//    moving the highlight makes that row the table's current record, and
//    the selected work area stays as it was. It goes off again once no pick
//    list is open.
//  - Each LISTSEL operation returns when its list has been released (by a
//    double-click on a row or by the close box), with its table selected and
//    standing on the row highlighted last (the first record when none was).
//  - A double-click in the customer list only releases it; in the product
//    and service lists it runs CHOSEPROD / CHOSESERV, which set the current
//    selection (public variables ITM, PR3, CATEGORY) from the highlighted
//    row and release the list. Closing a list with its close box leaves the
//    current selection as it was.
//  - A list asked for while it is open (for another window, say) comes to
//    the front and the request returns false at once, leaving its table
//    where the open list has it: the asking window takes no choice from a
//    list it did not open. True: this call's own list was released.
//  - Nothing here writes to a table.
#pragma once

namespace qor::forms {

class Program;

// "listcust" over customers (work area 3).
bool LISTSELCUST(Program& p);
// "listprod" over products (work area 4).
bool LISTSELPROD(Program& p);
// "listserv" over services (work area 5); its title bar has a help button.
bool LISTSELSERVICE(Program& p);

// Double-click in "listprod": ITM := ITEM, PR3 := PRICE, CATEGORY :=
// "product" from the products table's current record; releases the list.
void CHOSEPROD(Program& p);
// Double-click in "listserv": the same from the services table, with
// CATEGORY := "service".
void CHOSESERV(Program& p);

}  // namespace qor::forms
