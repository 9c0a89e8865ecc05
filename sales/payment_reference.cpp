/*
 * Reads typed cash as a number and words the payment references for cash, cheque and card.
 */
#include "sales/payment_reference.h"

#include <cstdlib>

#include "output/number_text.h"

namespace qor::sales {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

Number cashReceived(std::string_view typed)
{
    std::size_t i = 0;
    while (i < typed.size() && typed[i] == ' ')
        ++i;
    const std::size_t start = i;
    if (i < typed.size() && (typed[i] == '-' || typed[i] == '+'))
        ++i;
    int digits = 0;
    while (i < typed.size() && isDigit(typed[i])) {
        ++i;
        ++digits;
    }
    bool point = false;
    int decimals = 0;
    if (i < typed.size() && typed[i] == '.') {
        point = true;
        ++i;
        while (i < typed.size() && isDigit(typed[i])) {
            ++i;
            ++decimals;
        }
    }
    // A lone sign or point has no digit and reads as 0, while ".5" has one decimal and goes on.
    if (digits + decimals == 0)
        return Number::whole(0);
    // Only the scanned part reaches strtod, which by itself would also accept exponents and
    // hexadecimal: "1e3" is cut to "1". The copy also supplies the ending null that strtod needs.
    const std::string number(typed.substr(start, i - start));
    const double value = std::strtod(number.c_str(), nullptr);
    // "20.50x" gives 20.5 with 2 decimals; "20." gives a decimal number with 0 decimals, and "20"
    // a whole number.
    return point ? Number::decimal(value, decimals) : Number::whole(value);
}

std::string cashReference(std::string_view typed, const Number& change)
{
    std::string ref = "Payment in CASH. Received: $";
    ref += typed;
    ref += "    Change: $";
    ref += output::numberText(change);
    return ref;
}

std::string chequeReference(std::string_view chequeNumber)
{
    return "Payment by cheque.   Cheque #" + std::string(chequeNumber);
}

std::string cardReference(std::string_view lastDigits)
{
    return "Paid by Debit or Credit Card.  Last 4 number --" + std::string(lastDigits);
}

}  // namespace qor::sales
