// The operations the main menu runs, by the program's names.
//
// kMenuOperations is the one place where a window's operation is plugged
// into the menu: one line per operation. A menu item names its operation
// through MenuOperation, whose constructor runs at compile time, so an item
// that names no operation (a misspelling) fails the build, not the run.
#pragma once

#include <string_view>

#include "app/startup.h"
#include "records/windows/about_window.h"
#include "records/windows/company_form.h"
#include "records/windows/customer_form.h"
#include "records/windows/product_form.h"
#include "records/windows/service_form.h"
#include "reports/windows/report_operations.h"
#include "sales/windows/cash_count.h"
#include "sales/windows/charge_window.h"
#include "sales/windows/invoicing.h"
#include "service/windows/appointment_book.h"
#include "service/windows/appointment_change.h"
#include "service/windows/onsite_call.h"
#include "service/windows/service_records.h"

namespace qor::app {

using Operation = void (*)(forms::Program&);

struct NamedOperation {
    std::string_view name;
    Operation run;
};

inline constexpr NamedOperation kMenuOperations[] = {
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

// The operation a menu item runs, found by its exact name when the program
// is compiled.
class MenuOperation {
public:
    consteval MenuOperation(const char* name) : operation_(find(name)) {}  // NOLINT: implicit by design

    std::string_view name() const { return operation_.name; }
    Operation run() const { return operation_.run; }

private:
    static consteval NamedOperation find(std::string_view name)
    {
        for (const NamedOperation& o : kMenuOperations)
            if (o.name == name)
                return o;
        throw "a menu item names an operation that kMenuOperations lacks";
    }
    NamedOperation operation_;
};

}  // namespace qor::app
