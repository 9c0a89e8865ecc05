// The on-site call's rule: the call stored as a service record (servicerec,
// work area 5), without windows.
//
// Unit of work: recordServiceCall is one operator action; it opens its
// store::ActionUnit, appends and fills the record, and commits before it
// returns (inside an open unit it joins that one). A failure throws the
// store's error, nothing of the call committed.
#pragma once

#include "core/value.h"

namespace qor::session {
class Session;
}

namespace qor::service {

// One call as the technician typed it: the customer's name, phones and
// e-mail, and the two memo texts (line breaks kept).
struct ServiceCall {
    Value name;
    Value phone1;
    Value phone2;
    Value email;
    Value productsUsed;
    Value serviceNote;
};

// Appends one service record holding the call; an identical call stored
// twice is two records.
void recordServiceCall(session::Session& s, const ServiceCall& call);

}  // namespace qor::service
