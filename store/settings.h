// The settings the store consults, shared by every work area of a store.
#pragma once

namespace qor::store {

struct StoreSettings {
    // The deleted-records filter (settings id 11): while on, moving to the
    // first or last record, skipping and DBEVAL pass over marked records.
    bool deletedFilter = false;
};

}  // namespace qor::store
