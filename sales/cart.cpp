/*
 * Fills and empties the cart table, each change made inside an action unit whose commit is the
 * last step.
 */
#include "sales/cart.h"

#include "session/session.h"
#include "store/action_unit.h"
#include "store/table_layouts.h"

namespace qor::sales {

void emptyCart(session::Session& p)
{
    store::WorkAreas& a = p.areas;
    store::ActionUnit unit(a);
    a.DBSELECTAREA(store::tables::kCartItems.workArea);
    a.SET(store::WorkAreas::kDeletedSetting, Value(true));
    a.DBGOTOP();
    // Deleting only marks a line; the pack that follows is what takes it out of the table.
    a.DBEVAL([&a] { a.DBDELETE(); });
    a.DBPACK();
    a.SET(store::WorkAreas::kDeletedSetting, Value(false));
    // The next cart begins unrecorded.
    p.recordedCart.clear();
    unit.commit();
}

void addCartLine(session::Session& p, const Value& item, const Value& price, const Value& quantity,
                 const Value& category)
{
    store::WorkAreas& a = p.areas;
    store::ActionUnit unit(a);
    a.DBSELECTAREA(store::tables::kCartItems.workArea);
    a.DBAPPEND();
    // The assignments write into the record just appended, so the append has to come first.
    a.assignByAlias(cart::kItem, item);
    a.assignByAlias(cart::kPrice, price);
    a.assignByAlias(cart::kQuantity, quantity);
    a.assignByAlias(cart::kCategory, category);
    unit.commit();
}

}  // namespace qor::sales
