#include "output/templates.h"

#include <gtest/gtest.h>

namespace qor::output {
namespace {

TEST(Templates, ReferencesAreReplacedByTextVariablesOnly)
{
    PublicVariables vars;
    vars.assign("DT", Value(" 2017September25"));
    vars.assign("TM", Value("14:05"));
    vars.assign("STOCNAME", Value("Smith &dt"));
    vars.assign("CONAME", Value("QOR Computers"));
    vars.assign("PH1", Value(true));
    vars.assign("TOTAL", Value(Number::whole(5)));
    vars.assign("SELF", Value("&self"));
    vars.assign("_X", Value("under"));
    vars.assign(std::string(63, 'A'), Value("long"));
    vars.declare("NEVERSET");

    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"   Date: &dt   Time: &tm    Customer: &stocname",
         "   Date:  2017September25   Time: 14:05    Customer: Smith &dt"},
        {"     Service Record Listing        Date:  &dt ",
         "     Service Record Listing        Date:   2017September25 "},
        {"&Coname", "QOR Computers"},
        {"&coname.txt", "QOR Computerstxt"},  // one "." after the name belongs to the reference
        {"&coname..", "QOR Computers."},
        {"&dt&tm", " 2017September2514:05"},
        {"Phone &ph1", "Phone &ph1"},    // a logical stays as written
        {"&total", "&total"},            // so does a number
        {"&neverset", "&neverset"},      // declared, never assigned: false
        {"&nosuch.", "&nosuch."},        // no such variable
        {"&self &self", "&self &self"},  // inserted text is never scanned again
        {"a & b", "a & b"},
        {"&", "&"},
        {"&1abc", "&1abc"},
        {"&_", "&_"},
        {"&_x", "under"},
        {"R&D", "R&D"},
        {"&&dt", "& 2017September25"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(expandTemplate(c.in, vars), c.out) << c.in;

    // Only the first 63 characters of a name count.
    EXPECT_EQ(expandTemplate("&" + std::string(63, 'a') + "ZZZ", vars), "long");
}

}  // namespace
}  // namespace qor::output
