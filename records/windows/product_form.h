// The products price-list form "products": a record form (record_form.h)
// over the products table (alias PRODUCTS, work area 4). Each change ends
// with the notice window.
//
// Promises, beyond those of every record form:
//  - Opening selects area 4 and leaves the table at the record it was on
//    (after start-up the first), so the first right arrow shows the next
//    record.
//  - "Add" and "Update Record" first check that Price, Cost and In Stock fit
//    their fields (widths from the table's header). When one does not, a
//    message box names its caption and the largest (or, below it, the
//    smallest) value its field holds, nothing is appended or changed, and
//    the notice window is not shown.
//  - "Add" stores "product" in the new record's CATEGORY field; the public
//    variable CATEGORY (the kind of the item picked for the cart) is left
//    alone. "Update Record" never touches CATEGORY. After "Add" the new
//    record is the one on display.
//  - "Remove" leaves the removed values shown, with no record on display;
//    the table is then at its first record. "Delete All" leaves the boxes
//    as they are.
//
// SHOWFIRSTPRODUCT is the showing operation.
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
