// The totals rule over a real cart table: amounts, taxes and the widths and
// decimals the totals carry into their number text.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/error.h"
#include "output/number_text.h"
#include "sales/cart_totals.h"
#include "session/session.h"
#include "store/table_layouts.h"
#include "tests/support/temp_folder.h"

namespace qor::sales {
namespace {

struct CartLine {
    double price;
    double qty;
    const char* category;
};

class CartTotalsTest : public ::testing::Test {
protected:
    // Makes the cart table, opens it in area 6 and appends the lines in the order given. A test
    // that calls it again first ends the session and removes the old table file, so the second
    // cart starts empty.
    void fillCart(const std::vector<CartLine>& lines)
    {
        store::createEmptyTable(folder.path(), *store::findLayout("cartitems"));
        program = std::make_unique<session::Session>(folder.path(), Clock(), output::Environment::fixed({}));
        program->areas.DBSELECTAREA(6);
        ASSERT_TRUE(program->areas.DBUSEAREA("cartitems.dbf"));
        for (const CartLine& line : lines) {
            program->areas.DBAPPEND();
            program->areas.assignOfCurrent("ITEM", Value("Item"));
            // Price and quantity are both given two decimals, and the decimals of the totals' text
            // follow from that.
            program->areas.assignOfCurrent("PRICE", Value(Number::decimal(line.price, 2)));
            program->areas.assignOfCurrent("QTY", Value(Number::decimal(line.qty, 2)));
            program->areas.assignOfCurrent("CATSTORE", Value(line.category));
        }
    }
    // Use it only after a call that sets the variable, since a missing name is not checked for.
    double variable(const char* name) { return program->vars.find(name)->number().value(); }

    // Declared before the session so that it is destroyed after it; the open table is let go
    // before its folder.
    qor::testing::TempFolder folder;
    std::unique_ptr<session::Session> program;
};

TEST_F(CartTotalsTest, ServiceAndProductLinesGiveTheWorkedExampleTotals)
{
    // The subtotal is 80 x 1 + 10 x 3 = 110. GST is 5% of all of it, 5.5; PST is 7% of the product
    // line only, 0.07 x 30 = 2.1. Together they make 117.6.
    fillCart({{80.00, 1, "service"}, {10.00, 3, "product"}});
    const Number grand = CARTSUMUP(*program);
    EXPECT_DOUBLE_EQ(variable("ITMTTL"), 110);
    EXPECT_DOUBLE_EQ(variable("GSTTTL"), 5.5);
    EXPECT_DOUBLE_EQ(variable("PSTTTL"), 2.1);
    EXPECT_DOUBLE_EQ(variable("GRDTTL"), 117.6);
    EXPECT_DOUBLE_EQ(grand.value(), 117.6);
    // Price (2 decimals) times quantity (2 decimals) keeps four; the rates add two.
    EXPECT_EQ(output::numberText(program->vars.find("ITMTTL")->number()), "       110.0000");
    EXPECT_EQ(output::numberText(program->vars.find("GSTTTL")->number()), "         5.500000");
    EXPECT_EQ(output::numberText(grand), "       117.600000");
    // The sum walks the whole cart and leaves the table past its last record, so a caller that
    // needs a certain line has to go back to it.
    EXPECT_TRUE(program->areas.eof());
}

TEST_F(CartTotalsTest, FullDecimalsAreKeptAndTheOrderOfLinesDoesNotMatter)
{
    // Nothing is rounded to cents: 0.99 gives 0.0495 and 0.0693 in taxes, and the grand total
    // stays 1.1088.
    fillCart({{0.99, 1, "product"}});
    CARTSUMUP(*program);
    EXPECT_DOUBLE_EQ(variable("GSTTTL"), 0.0495);
    EXPECT_DOUBLE_EQ(variable("PSTTTL"), 0.0693);
    EXPECT_DOUBLE_EQ(variable("GRDTTL"), 1.1088);

    program.reset();
    std::filesystem::remove(folder.path() / "cartitems.dbf");
    // 25 + 80 + 8.50 = 113.50, of which only the 25 is a product. The second cart holds the same
    // lines in reverse.
    fillCart({{10.00, 2.5, "product"}, {80.00, 1, "service"}, {4.25, 2, "service"}});
    const SaleTotals forward = cartTotals(*program);
    program.reset();
    std::filesystem::remove(folder.path() / "cartitems.dbf");
    fillCart({{4.25, 2, "service"}, {80.00, 1, "service"}, {10.00, 2.5, "product"}});
    const SaleTotals backward = cartTotals(*program);
    EXPECT_DOUBLE_EQ(forward.subtotal.value(), 113.5);
    EXPECT_DOUBLE_EQ(forward.pst.value(), 0.07 * 25);
    EXPECT_DOUBLE_EQ(forward.grandTotal().value(), backward.grandTotal().value());
}

TEST_F(CartTotalsTest, EmptyCartAndServiceOnlyCartPayNoPst)
{
    fillCart({});
    EXPECT_DOUBLE_EQ(CARTSUMUP(*program).value(), 0);
    // A total that never received a decimal amount prints without a point.
    EXPECT_EQ(output::numberText(program->vars.find("PSTTTL")->number()), "         0");

    // A line is a product when its category begins with "product" in small letters. Trailing
    // blanks and "products" therefore pass, while a capital, a leading blank or an empty category
    // does not.
    const struct {
        const char* category;
        bool product;
    } categories[] = {{"product", true},   {"product   ", true}, {"products", true}, {"Product", false},
                      {" product", false}, {"service", false},   {"", false}};
    for (const auto& c : categories)
        EXPECT_EQ(isProductLine(c.category), c.product) << '"' << c.category << '"';
}

TEST_F(CartTotalsTest, CartWithoutAPriceFieldStopsWithTheStoresError)
{
    // A copy of the layout, so that taking a field out leaves the shared one whole for other
    // tests.
    store::TableLayout layout = *store::findLayout("cartitems");
    layout.fields.erase(layout.fields.begin() + 1);  // PRICE
    store::createEmptyTable(folder.path(), layout);
    program = std::make_unique<session::Session>(folder.path(), Clock(), output::Environment::fixed({}));
    program->areas.DBSELECTAREA(6);
    ASSERT_TRUE(program->areas.DBUSEAREA("cartitems.dbf"));
    try {
        CARTSUMUP(*program);
        // Reached only if the sum returned normally, which must fail the test: a cart without
        // prices may not pass for a total.
        FAIL() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_NE(std::string(e.what()).find("PRICE"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace qor::sales
