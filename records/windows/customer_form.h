// The customer records form "customers": the operator types a customer's
// details and adds them as a new record, overwrites the current record,
// removes it, erases the whole customers table, and pages through the
// records with the two arrow pictures. A record form (record_form.h) over
// the customers table (alias CUSTOMERS, work area 3).
//
// Promises, beyond those of every record form:
//  - Opening neither selects nor moves the customers table; the buttons and
//    arrows leave area 3 selected.
//  - Every change ends with its own message ("New Customer Added!!",
//    "Customer Info Updated!!!", "Current Customer Record Removed!",
//    "Customer Database Erased!!!!"), then shows the record as stored (text
//    too long for its field shows cut): after "Remove" the first remaining
//    customer, after "Delete All" empty boxes. "Update Record" and "Delete
//    Customer" after "Delete All" write nothing and say "No record is
//    shown.".
//  - Nothing typed is checked.
//
// SHOWFIRSTONE is the showing operation.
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
