// The company profile form "computerprofile": the business's name, contact
// details, address and tax numbers, kept as the first record of the company
// table (alias COMPANY, work area 8), from which receipts and reports print
// their headers.
//
// Promises:
//  - The form shows the record that is current in area 8 when it opens (at
//    start-up the first); an empty table gives empty boxes. Area 8 stays
//    selected afterwards.
//  - "Save/Store" always writes the company table's first record, whatever
//    work area another window selected meanwhile, then closes the form
//    without a message. Text longer than a field is stored cut (the store's
//    rule) and shows cut the next time the form opens. On an empty table
//    it appends the first record, so the profile typed in is kept.
//  - "Close Window" and the close box store nothing.
//
// Operations started by a control or the menu are named on the operation
// stack by their action; SHOWONLYRECORD names itself.
#pragma once

namespace qor::forms {

class Program;

// Menu "System" / "Company Setup": shows the profile; returns when the
// window has been released.
void COMPANYSETUP(Program& p);
// The company table's current record into the eleven text boxes.
void SHOWONLYRECORD(Program& p);
// "Save/Store": the boxes into the first company record, then closes.
void SUCOMPANY(Program& p);

}  // namespace qor::forms
