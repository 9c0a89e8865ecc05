#include "app/menu_operations.h"

#include "app/startup.h"
#include "core/names.h"
#include "forms/about_window.h"
#include "forms/company_form.h"
#include "forms/customer_form.h"
#include "forms/product_form.h"
#include "forms/program.h"
#include "forms/service_form.h"
#include "reports/income_report.h"
#include "reports/listings.h"
#include "sales/cash_count.h"
#include "sales/charge_window.h"
#include "sales/invoicing.h"
#include "service/appointment_book.h"
#include "service/appointment_change.h"
#include "service/onsite_call.h"
#include "service/service_records.h"

namespace qor::app {

namespace {

struct Entry {
    std::string_view name;
    Operation run;
};

// One line per menu operation; nullptr until its window is built.
constexpr Entry kOperations[] = {
    {"MAKEAPPT", service::MAKEAPPT},                    // Create Appointment
    {"CURRAPPT", service::CURRAPPT},                    // Browse Appointment
    {"APPTCHNGE", service::APPTCHNGE},                  // Cancel Appointment
    {"ATTENDCUST", service::ATTENDCUST},                // Attending Appointment
    {"SERVICEREC", service::SERVICEREC},                // Browse Service Records
    {"CHARGECUST", sales::CHARGECUST},                  // Create Invoice
    {"INVOICEDEPT", sales::INVOICEDEPT},                // Pay Invoice
    {"CASHCOUNT", sales::CASHCOUNT},                    // Cash Count
    {"PRODDEPT", forms::PRODDEPT},                      // Products
    {"SERVICES", forms::SERVICES},                      // Services
    {"CUSTOMERS", forms::CUSTOMERS},                    // Customers
    {"DAILYINCOMEREPORT", reports::DAILYINCOMEREPORT},  // Daily Report
    {"MONTHINCOMEREPORT", reports::MONTHINCOMEREPORT},  // Monthly Report
    {"YEARINCOMEREPORT", reports::YEARINCOMEREPORT},    // Yearly Report
    {"MYAPPOINTMENTS", reports::MYAPPOINTMENTS},        // List Today Appointments
    {"LISTSERVICEREC", reports::LISTSERVICEREC},        // list all service records
    {"COMPANYSETUP", forms::COMPANYSETUP},              // Company Setup
    {"ABOUTSOFTWARE", forms::ABOUTSOFTWARE},            // About QOR2015
    {"SOFTEXIT", SOFTEXIT},                             // shut down software
};

}  // namespace

Operation menuOperation(std::string_view name)
{
    for (const Entry& e : kOperations)
        if (sameName(e.name, name))
            return e.run;
    return nullptr;
}

void runMenuOperation(forms::Program& program, std::string_view name)
{
    if (Operation run = menuOperation(name))
        run(program);
    else
        program.gui.MSGINFO(Value("Not available yet"));
}

}  // namespace qor::app
