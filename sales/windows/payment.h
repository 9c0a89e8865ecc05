// The payment window "payment" and its three methods: card, cheque and
// cash. Each method sets PAYTYPE, shows its message, opens its dialog (for
// cash also the change window), builds PAYREF from what the dialog's box
// held when the dialog closed, and goes on to the print choice.
//
// Promises:
//  - The amount due is the number PROCESSPAYMENT was given; it stays the
//    same while the payment window is open, whatever is typed into the
//    window's own grdtotal box.
//  - Cash: CASHPAYMENT is the number the typed text reads as (see
//    payment_reference.h; an empty or non-numeric text is 0), CSHCHANGE is
//    that minus the amount due (negative when too little was received).
//  - A dialog closed by its close box counts like its button: the text its
//    box showed then is taken.
//  - A method pressed while a payment is still running (one of its
//    dialogs, the change window, the print choice or the printing window
//    open) brings that window to the front and returns at once, PAYTYPE
//    and PAYREF untouched, so one payment never runs inside another.
//  - No input is checked; nothing here writes to a table.
#pragma once

#include "core/number.h"

namespace qor::forms {
class Program;
}

namespace qor::sales {

// "Pay Now" of the invoicing window: defines, centres and activates the
// payment window with `amountDue` in its grdtotal box; returns when the
// window has been released.
void PROCESSPAYMENT(forms::Program& p, const Number& amountDue);

// The buttons "CARD", "Cheq" and "CASH" of a payment window opened with
// `amountDue`.
void PAYCARD(forms::Program& p);
void PAYCHQ(forms::Program& p);
void PAYCASH(forms::Program& p, const Number& amountDue);

// The dialogs. Each sets PAYREF once its dialog has closed and returns
// true; false when its window was open already (brought to the front).
bool PAYCARD2(forms::Program& p);
bool PAYCHQ2(forms::Program& p);
// Also sets CASHPAYMENT and CSHCHANGE and shows the change window.
bool PAYCASH2(forms::Program& p, const Number& amountDue);

}  // namespace qor::sales
