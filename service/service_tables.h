// Where the service calls keep their tables: the appointment book in its
// fixed work area with the customer-name index start-up attaches to it, the
// customers table the on-site window looks up, and the service records.
#pragma once

#include <string_view>

namespace qor::service {

constexpr int kAppointmentsArea = 1;
constexpr std::string_view kAppointments = "APPOINTMENTS";
constexpr int kCustomersArea = 3;
constexpr std::string_view kCustomers = "CUSTOMERS";
constexpr int kServiceRecordsArea = 9;
constexpr std::string_view kServiceRecords = "SERVICEREC";

}  // namespace qor::service
