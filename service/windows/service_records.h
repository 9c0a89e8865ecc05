// The service-record grid "servrec": every stored on-site call, read-only,
// in stored order from the first; memo cells show "<Memo>".
//
// Promises: the servicerec table (work area 9) is selected and at its first
// record when the grid opens, and stays open after it closes, so later
// calls are still stored. Asked for while open, the window comes to the
// front as it is.
#pragma once

namespace qor::forms {
class Program;
}

namespace qor::service {

// Menu "Service Calls" / "Browse Service Records": returns when released.
void SERVICEREC(forms::Program& p);

}  // namespace qor::service
