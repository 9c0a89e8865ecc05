// The small, realistic sample `qortool init --sample` puts into the tables it
// has just made: a dozen customers, products and services, appointments
// (some for today), two years of sales-ledger lines, the company record and
// service records with memos of several lines.
#pragma once

#include <span>

#include "core/date.h"
#include "store/table_layouts.h"
#include "store/work_areas.h"

namespace qor::tools {

// Fills those of the given tables that are open in `areas` under their
// layouts' work areas. Dates are relative to `today`.
void addSampleData(store::WorkAreas& areas, std::span<const store::TableLayout* const> tables, Date today);

}  // namespace qor::tools
