// The sales ledger (savecart, work area 7): one record per sold line, as the
// checkout and "Save" write it and the income reports read it.
//
// LedgerFields looks its fields up once before a walk or a copy: a ledger
// without one of them stops with the store's BASE/1003, and one holding
// another kind of field under its name with DBFNTX/1020, before any record
// is read or written.
#pragma once

#include "store/required_field.h"
#include "store/work_area.h"

namespace qor::sales {

struct LedgerFields {
    explicit LedgerFields(const store::WorkArea& ledger)
        : name(store::requiredField(ledger, "TRANSNAME", store::FieldType::Character)),
          item(store::requiredField(ledger, "ITEM", store::FieldType::Character)),
          cost(store::requiredField(ledger, "COST", store::FieldType::Numeric)),
          quantity(store::requiredField(ledger, "QUANTITY", store::FieldType::Numeric)),
          sold(store::requiredField(ledger, "TRANSACTIO", store::FieldType::Date)),
          category(store::requiredField(ledger, "STOCAT", store::FieldType::Character))
    {
    }
    int name, item, cost, quantity, sold, category;
};

}  // namespace qor::sales
