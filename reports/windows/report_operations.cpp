/*
 * Runs one report or listing to its end and then shows the notice window. The order matters: an
 * error thrown while printing leaves the operation before JOBCOMPLETED, so no notice follows a
 * report that stopped early.
 */
#include "reports/windows/report_operations.h"

#include "forms/program.h"
#include "reports/income_report.h"
#include "reports/listings.h"

namespace qor::reports {

void DAILYINCOMEREPORT(forms::Program& p)
{
    writeIncomeReport(p, IncomePeriod::Day);
    p.gui.JOBCOMPLETED();
}

void MONTHINCOMEREPORT(forms::Program& p)
{
    writeIncomeReport(p, IncomePeriod::Month);
    p.gui.JOBCOMPLETED();
}

void YEARINCOMEREPORT(forms::Program& p)
{
    writeIncomeReport(p, IncomePeriod::Year);
    p.gui.JOBCOMPLETED();
}

void MYAPPOINTMENTS(forms::Program& p)
{
    printTodaysAppointments(p);
    p.gui.JOBCOMPLETED();
}

void LISTSERVICEREC(forms::Program& p)
{
    printServiceRecords(p);
    p.gui.JOBCOMPLETED();
}

}  // namespace qor::reports
