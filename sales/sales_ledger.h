// The sales ledger (savecart, work area 7): one record per sold line, as the
// checkout and "Save" write it and the income reports read it.
//
// LedgerFields looks its fields up once before a walk or a copy: a ledger
// without one of them stops with the store's BASE/1003, and one holding
// another kind of field under its name with DBFNTX/1020, before any record
// is read or written.
#pragma once

#include "store/required_field.h"
#include "store/table_layouts.h"
#include "store/work_area.h"

namespace qor::sales {

// The ledger's fields as its layout names them.
namespace ledger {
inline constexpr store::FieldRef kName = store::tables::kSaveCart.field("TRANSNAME");
inline constexpr store::FieldRef kItem = store::tables::kSaveCart.field("ITEM");
inline constexpr store::FieldRef kCost = store::tables::kSaveCart.field("COST");
inline constexpr store::FieldRef kQuantity = store::tables::kSaveCart.field("QUANTITY");
inline constexpr store::FieldRef kSold = store::tables::kSaveCart.field("TRANSACTIO");
inline constexpr store::FieldRef kCategory = store::tables::kSaveCart.field("STOCAT");
}  // namespace ledger

struct LedgerFields {
    explicit LedgerFields(const store::WorkArea& ledger)
        : name(store::requiredFieldOfItsKind(ledger, ledger::kName)),
          item(store::requiredFieldOfItsKind(ledger, ledger::kItem)),
          cost(store::requiredFieldOfItsKind(ledger, ledger::kCost)),
          quantity(store::requiredFieldOfItsKind(ledger, ledger::kQuantity)),
          sold(store::requiredFieldOfItsKind(ledger, ledger::kSold)),
          category(store::requiredFieldOfItsKind(ledger, ledger::kCategory))
    {
    }
    int name, item, cost, quantity, sold, category;
};

}  // namespace qor::sales
