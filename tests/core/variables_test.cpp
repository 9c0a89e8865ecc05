/*
 * Checks the store of public variables, the text comparison, and the typed accessors that read and
 * write those variables by name. The accessors keep no state of their own, so what a setter writes
 * can be found in the store under its fixed name.
 */
#include "core/error.h"
#include "core/names.h"
#include "core/public_variables.h"
#include "core/shop_variables.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

TEST(PublicVariables, DeclaredReadsFalseAndNamesIgnoreCase)
{
    PublicVariables vars;
    // A name never declared gives null, which differs from one declared but not assigned, which
    // reads false.
    EXPECT_EQ(vars.find("custname"), nullptr);
    vars.declare("CUSTNAME");
    ASSERT_NE(vars.find("custname"), nullptr);
    EXPECT_EQ(*vars.find("CustName"), Value(false));
    vars.assign("custname", Value("Smith"));
    vars.declare("CUSTNAME");  // declaring again keeps the value
    EXPECT_EQ(*vars.find("CUSTNAME"), Value("Smith"));
}

TEST(TextEquals, RightSideIsABeginningOfTheLeft)
{
    // The comparison goes only as far as the right side, so swapping the operands changes the
    // answer: "prod" on the left is too short for "product", and an empty right side matches any
    // text.
    EXPECT_TRUE(textEquals("product   ", "product"));
    EXPECT_TRUE(textEquals("anything", ""));
    EXPECT_FALSE(textEquals("prod", "product"));
    EXPECT_FALSE(textEquals("Product", "product"));
}

// The typed accessors keep the names templates and printouts read.
TEST(ShopVariables, AccessorsWriteTheVariablesTheirNamesSay)
{
    PublicVariables v;
    // The arguments are items, the two taxes and the grand total: 10 + 1 + 2 = 13.
    vars::setCartTotals(v, Number::whole(10), Number::whole(1), Number::whole(2), Number::whole(13));
    vars::setSaleCustomer(v, Value("Smith"));
    vars::setDepartment(v, "attdcust");
    vars::setPaymentReference(v, "CARD 1234");
    vars::setPickedItem(v, Value("Mouse"), Value(Number::whole(5)), "product");
    const std::pair<const char*, Value> expected[] = {
        {"ITMTTL", Value(Number::whole(10))}, {"GSTTTL", Value(Number::whole(1))},
        {"PSTTTL", Value(Number::whole(2))},  {"GRDTTL", Value(Number::whole(13))},
        {"STOCNAME", Value("Smith")},         {"DEPT", Value("attdcust")},
        {"PAYREF", Value("CARD 1234")},       {"ITM", Value("Mouse")},
        {"PR3", Value(Number::whole(5))},     {"CATEGORY", Value("product")},
    };
    for (const auto& [name, value] : expected) {
        ASSERT_NE(v.find(name), nullptr) << name;
        EXPECT_EQ(*v.find(name), value) << name;
    }
    EXPECT_EQ(vars::saleCustomer(v), "Smith");
    EXPECT_EQ(vars::cartTotals(v).grand, Value(Number::whole(13)));
}

TEST(ShopVariables, NothingAssignedReadsAsNothingAndAMissingReferenceIsAnError)
{
    PublicVariables v;
    // Unset values read differently: no customer, a department of false, a nil item. A payment
    // reference has no such reading and throws.
    EXPECT_EQ(vars::saleCustomer(v), std::nullopt);
    EXPECT_EQ(vars::department(v), Value(false));
    EXPECT_TRUE(vars::pickedItem(v).item.isNil());
    EXPECT_THROW(vars::paymentReference(v), RuntimeError);
}

}  // namespace
}  // namespace qor
