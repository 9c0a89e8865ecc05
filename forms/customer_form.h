// The customer records form "customers": the operator types a customer's
// details and adds them as a new record, overwrites the current record,
// removes it, erases the whole customers table, and pages through the
// records with the two arrow pictures.
//
// Promises:
//  - Every operation works on the customers table (alias CUSTOMERS, work
//    area 3), reading and writing its fields by alias, so a work area that
//    another window selected in between changes nothing; the buttons and
//    arrows leave area 3 selected.
//  - The form opens with its eight text boxes empty; a record is shown only
//    after an arrow or a button.
//  - "Update Record" and "Delete Customer" act on the record on display
//    (record_on_display.h), going back to it when another window moved the
//    table meanwhile; with none on display (right after opening, or after
//    "Delete All") they write and delete nothing and say "No record is
//    shown.". Every button shows its record once its message is answered.
//  - Text longer than a field is stored cut to the field's width (the
//    store's rule) and is then shown cut, since every button re-shows the
//    record as stored.
//  - No confirmation is asked and nothing typed is checked.
//  - The arrows wrap: right on the last record shows the first, left on
//    the first shows the last; on an empty table both show empty boxes.
//
// Operations started by a control or the menu are named on the operation
// stack by their action; SHOWFIRSTONE, which the others call, names itself.
#pragma once

namespace qor::forms {

class Program;

// Menu "Files" / "Customers": defines, centres and activates the form;
// returns when the window has been released.
void CUSTOMERS(Program& p);
// The customers table's current record into the eight text boxes.
void SHOWFIRSTONE(Program& p);
void ADDCUST(Program& p);      // "Add Customer"
void CUSTEDIT(Program& p);     // "Update Record"
void REMOVECUST(Program& p);   // "Delete Customer"
void CUSTDBERASE(Program& p);  // "Delete All"
void NEXTCUSTREC(Program& p);  // right arrow
void PREVCUSTREC(Program& p);  // left arrow

}  // namespace qor::forms
