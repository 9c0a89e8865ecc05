#include "core/names.h"
#include "core/public_variables.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

TEST(PublicVariables, DeclaredReadsFalseAndNamesIgnoreCase)
{
    PublicVariables vars;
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
    EXPECT_TRUE(textEquals("product   ", "product"));
    EXPECT_TRUE(textEquals("anything", ""));
    EXPECT_FALSE(textEquals("prod", "product"));
    EXPECT_FALSE(textEquals("Product", "product"));
}

}  // namespace
}  // namespace qor
