/*
 * Lays out a receipt as print lines and sends them through the session's output. Before
 * writeReceipt can run, CARTSUMUP must have set the public totals and receiptHeading must have
 * gathered company, time and customer; the item lines come straight from the cart table.
 * printInvoice takes these steps itself for one printer job, while the checkout takes them once
 * and writes two copies from the same heading. The selected work area is shared state that both
 * receiptHeading and writeReceipt change.
 */
#include "sales/receipt.h"

#include "core/shop_variables.h"
#include "output/date_text.h"
#include "output/number_text.h"
#include "output/print_scopes.h"
#include "sales/cart.h"
#include "sales/cart_totals.h"
#include "session/session.h"
#include "store/table_layouts.h"

namespace qor::sales {

namespace {

constexpr std::string_view kHeading = "    Item                                  Price        Qty";
constexpr std::string_view kThankYou = "    Thank you and come again.                          Sub total = $ ";
constexpr std::string_view kPaymentReference = "      Payment Reference:  ";

std::string rule()
{
    return std::string(3, ' ') + std::string(99, '=');
}

std::string blanks(std::size_t n)
{
    return std::string(n, ' ');
}

// Keeps the last two digits only: 7 gives "07" and 123 would give "23".
std::string twoDigits(int v)
{
    return {static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
}

// STR of a cart total as CARTSUMUP left it in its public variable.
std::string totalText(const Value& total)
{
    return output::STR(total);
}

void line(session::Session& p, std::string text)
{
    p.output.QOUT({Value(std::move(text))});
}

void emptyLines(session::Session& p, int count)
{
    for (int i = 0; i < count; ++i)
        p.output.QOUT();
}

}  // namespace

std::string receiptDateText(const Date& d)
{
    const Value date(d);
    return output::STR(Value(output::YEAR(date))) + output::CMONTH(date) + output::STR(Value(output::DAY(date)));
}

// 45296 seconds give "12:34:56": 45296 / 3600 = 12, 754 % 60 = 34 and 45296 % 60 = 56.
// newReceiptFileName cuts the hours and minutes out by position, so this layout must not change.
std::string receiptTimeText(const Moment& m)
{
    const int s = m.secondsOfDay;
    return twoDigits(s / 3600) + ":" + twoDigits(s / 60 % 60) + ":" + twoDigits(s % 60);
}

ReceiptHeading receiptHeading(session::Session& p, const Moment& now)
{
    p.areas.DBSELECTAREA(store::tables::kCompany.workArea);
    p.areas.DBGOTOP();
    ReceiptHeading h;
    h.company = p.areas.fieldByAlias(store::tables::kCompany.field("COMPANY")).text();
    h.phone = p.areas.fieldByAlias(store::tables::kCompany.field("PHONE")).text();
    h.date = receiptDateText(now.date);
    h.time = receiptTimeText(now);
    if (const auto customer = vars::saleCustomer(p.vars))
        h.customer = *customer;
    return h;
}

void writeReceipt(session::Session& p, ReceiptCopy copy, const ReceiptHeading& h, std::string_view paymentReference)
{
    const bool file = copy == ReceiptCopy::File;
    emptyLines(p, file ? 10 : 8);
    line(p, std::string(7, '\t') + blanks(12) + "INVOICE / RECEIPT");
    line(p, blanks(3) + h.company + "  PH: " + h.phone + blanks(14));
    line(p, rule());
    line(p, blanks(3) + "Date: " + h.date + blanks(3) + "Time: " + h.time + blanks(16) + "Customer: " + h.customer);
    line(p, rule());
    emptyLines(p, 1);
    line(p, std::string(kHeading));
    emptyLines(p, 1);
    store::WorkAreas& a = p.areas;
    // Selected and rewound on every call, because CARTSUMUP and an earlier copy both leave the
    // cart at its end, where no item line would print.
    a.DBSELECTAREA(store::tables::kCartItems.workArea);
    a.DBGOTOP();
    if (!a.eof()) {
        store::WorkArea& cart = a.current();
        const CartFields f(cart);
        for (; !cart.eof(); cart.skip())
            p.output.QOUT({Value("      "), cart.get(f.item), cart.get(f.price), cart.get(f.quantity)});
    }
    line(p, rule());
    // These totals are not added up from the lines just printed, so a cart changed since CARTSUMUP
    // would show items and totals that disagree.
    const vars::CartTotals totals = vars::cartTotals(p.vars);
    line(p, std::string(kThankYou) + totalText(totals.items));
    // The 59 blanks put the "=" of the tax and total lines under the one in the subtotal line.
    line(p, blanks(59) + "GST   = $ " + totalText(totals.gst));
    line(p, blanks(59) + "PST   = $ " + totalText(totals.pst));
    line(p, blanks(59) + "Total = $ " + totalText(totals.grand));
    if (file)
        emptyLines(p, 1);
    line(p, std::string(kPaymentReference) + std::string(paymentReference));
    line(p, rule());
}

void printInvoice(session::Session& p, std::string_view device, std::string_view paymentReference)
{
    CARTSUMUP(p);
    const ReceiptHeading heading = receiptHeading(p, p.clock.now());
    // Opened only once totals and heading are ready, so an error in either starts no printer job.
    output::PrinterJob job(p.output, device);
    writeReceipt(p, ReceiptCopy::Printer, heading, paymentReference);
    job.finish();
}

}  // namespace qor::sales
