// The cart table cartitems (work area 6): one line per added item, ITEM,
// PRICE (unit price), QTY and CATSTORE ("product" or "service"), in the order
// they were added. It holds only the cart being built.
#pragma once

#include <string_view>

namespace qor::session {
class Session;
}

namespace qor::sales {

// Marks every cart line deleted and packs the table, so that it is empty;
// the deleted-records filter is on for this and off afterwards. Leaves the
// cart's work area selected.
void emptyCart(session::Session& p);

}  // namespace qor::sales
