// The cart table cartitems (work area 6): one line per added item, ITEM,
// PRICE (unit price), QTY and CATSTORE ("product" or "service"), in the order
// they were added. It holds only the cart being built.
#pragma once

#include <string_view>

#include "store/required_field.h"
#include "store/table_layouts.h"
#include "store/work_area.h"

namespace qor::session {
class Session;
}

namespace qor::sales {

// The cart's fields as the cart table's layout names them.
namespace cart {
inline constexpr store::FieldRef kItem = store::tables::kCartItems.field("ITEM");
inline constexpr store::FieldRef kPrice = store::tables::kCartItems.field("PRICE");  // unit price
inline constexpr store::FieldRef kQuantity = store::tables::kCartItems.field("QTY");
inline constexpr store::FieldRef kCategory = store::tables::kCartItems.field("CATSTORE");
}  // namespace cart

// The cart's fields, looked up once before a walk over its lines: a cart
// table without one of them stops with the store's BASE/1003.
struct CartFields {
    explicit CartFields(const store::WorkArea& cart)
        : item(store::requiredField(cart, cart::kItem)),
          price(store::requiredField(cart, cart::kPrice)),
          quantity(store::requiredField(cart, cart::kQuantity)),
          category(store::requiredField(cart, cart::kCategory))
    {
    }
    int item, price, quantity, category;
};

// Marks every cart line deleted and packs the table, so that it is empty;
// the deleted-records filter is on for this and off afterwards. Leaves the
// cart's work area selected, and nothing of the next cart recorded in the
// sales ledger (session/recorded_cart.h). Its own unit of work, committed
// before it returns, or the caller's when one is open (the checkout's).
void emptyCart(session::Session& p);

// "Add to Cart": appends one cart line, ITEM, PRICE (the unit price), QTY
// and CATSTORE as given, in its own unit of work, committed before it
// returns. The values are the caller's to check (a number too wide for its
// field is the store's DBFNTX/1021, nothing committed).
void addCartLine(session::Session& p, const Value& item, const Value& price, const Value& quantity,
                 const Value& category);

}  // namespace qor::sales
