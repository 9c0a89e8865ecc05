// The products price-list form "products" (products table, alias PRODUCTS,
// work area 4): add a product from the typed values, overwrite the current
// one, remove it, erase the table, page with the two arrow pictures. Each
// change ends with the notice window.
//
// Promises:
//  - The form opens with empty boxes, and the products table stays at the
//    record it was on (after start-up the first), so the first right arrow
//    shows the next record.
//  - Every operation selects area 4 first and reads and writes the fields
//    by alias, so the services form (or any other window) open beside it is
//    never disturbed.
//  - "Add" and "Update Record" first check that Price, Cost and In Stock fit
//    their fields (widths from the table's header). When one does not, a
//    message box names its caption and the largest (or, below it, the
//    smallest) value its field holds,
//    nothing is appended or changed, and the notice window is not shown.
//  - "Add" stores "product" in the new record's CATEGORY field; the public
//    variable CATEGORY (the kind of the item picked for the cart) is left
//    alone. "Update Record" never touches CATEGORY.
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
// stack by their action; SHOWFIRSTPRODUCT, which the arrows call, names
// itself.
#pragma once

namespace qor::forms {

class Program;

// Menu "Files" / "Products": defines, centres and activates the form;
// returns when the window has been released.
void PRODDEPT(Program& p);
// The products table's current record into the boxes.
void SHOWFIRSTPRODUCT(Program& p);
void ADDPROD(Program& p);      // "Add"
void CHANGEPROD(Program& p);   // "Update Record"
void DELPROD(Program& p);      // "Remove"
void PRODDBERASE(Program& p);  // "Delete All"
void NEXTPRODREC(Program& p);  // right arrow
void PREVPRODREC(Program& p);  // left arrow

}  // namespace qor::forms
