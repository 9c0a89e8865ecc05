// The menu operations of the reports: each writes its report or listing
// (reports/income_report.h, reports/listings.h), then shows the notice
// window and returns when the operator has closed it.
#pragma once

namespace qor::forms {
class Program;
}

namespace qor::reports {

void DAILYINCOMEREPORT(forms::Program& p);
void MONTHINCOMEREPORT(forms::Program& p);
void YEARINCOMEREPORT(forms::Program& p);
void MYAPPOINTMENTS(forms::Program& p);
void LISTSERVICEREC(forms::Program& p);

}  // namespace qor::reports
