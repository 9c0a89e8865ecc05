/*
 * Fills a shop's tables with invented rows for trying the program out. addSampleData() opens one
 * table at a time and picks the filler by table name; the filler appends rows and sets their
 * fields through put(), which works on whatever work area and row are current. That current
 * position is the state they share, so selecting, opening, appending and assigning must happen in
 * this order. Dates are counted from the day passed in, and the sales come from a fixed seed, so
 * the same day gives the same rows.
 */
#include "tools/sample_data.h"

#include <cstdio>
#include <string>
#include <vector>

#include "store/errors.h"

namespace qor::tools {
namespace {

using store::WorkAreas;

// Two decimals, also used for quantities in the sales ledger, where 1.5 must survive.
Value money(double v)
{
    return Value(Number::decimal(v, 2));
}
Value whole(double v)
{
    return Value(Number::whole(v));
}

// Month first: 5 September 2017 becomes 09/05/2017. Those ten characters and the closing zero fit
// the buffer.
std::string dateText(Date d)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", d.month(), d.day(), d.year());
    return text;
}

// Filled by position, so the order of the fields must match the rows below. A missing second phone
// is "", not null, since the pointers are handed on as field values.
struct Customer {
    const char* name;
    const char* street;
    const char* city;
    const char* phone1;
    const char* phone2;
    const char* email;
    const char* postal;
};

// The position of a row matters: visits and service records name customers by index (2 is Brown
// Dental Clinic, 10 is Jones, Sarah), and the sales draw from the whole list. Reordering changes
// whom they refer to; removing rows can put an index out of range.
const Customer kCustomers[] = {
    {"Smith, John", "1420 Cedar Street", "Vancouver", "604-555-0142", "", "jsmith@example.com", "V6K 1X2"},
    {"Adams, Mary", "88 Harbour Road", "North Vancouver", "604-555-0178", "604-555-0179", "mary.adams@example.com",
     "V7L 3B8"},
    {"Brown Dental Clinic", "300-2150 Broadway W", "Vancouver", "604-555-0110", "", "office@browndental.example",
     "V6K 2E9"},
    {"Chen, Wei", "7781 Granville Avenue", "Richmond", "604-555-0133", "", "wei.chen@example.com", "V6Y 1N4"},
    {"Dubois, Claire", "45 Lonsdale Avenue", "North Vancouver", "604-555-0161", "", "cdubois@example.com", "V7M 2E4"},
    {"Evergreen Books", "2212 Main Street", "Vancouver", "604-555-0190", "604-555-0191", "orders@evergreen.example",
     "V5T 3C8"},
    {"Fraser, Tom", "19 Queens Park", "New Westminster", "604-555-0122", "", "tfraser@example.com", "V3L 1A1"},
    {"Gill, Harpreet", "12880 96 Avenue", "Surrey", "604-555-0156", "778-555-0157", "hgill@example.com", "V3V 6A8"},
    {"Hansen Auto Repair", "5120 Imperial Street", "Burnaby", "604-555-0184", "", "service@hansenauto.example",
     "V5J 1E2"},
    {"Ito, Kenji", "3377 Kingsway", "Vancouver", "604-555-0115", "", "kenji.ito@example.com", "V5R 5K6"},
    {"Jones, Sarah", "61 Shoreline Drive", "Port Moody", "604-555-0148", "", "sjones@example.com", "V3H 5C1"},
    {"Kowalski, Piotr", "940 Austin Avenue", "Coquitlam", "604-555-0137", "", "pkowalski@example.com", "V3K 3P5"},
};

// Shared by products and services so that the ledger can draw from either through one reference.
// Services carry 0 for cost and stock, and services() writes neither.
struct Item {
    const char* ref;
    const char* item;
    double cost;
    double price;
    int stock;
};

const Item kProducts[] = {
    {"P1001", "USB keyboard", 14.50, 29.99, 12},       {"P1002", "Optical mouse", 6.25, 14.99, 25},
    {"P1003", "1 TB external drive", 48.00, 79.99, 6}, {"P1004", "8 GB memory module", 22.40, 44.95, 10},
    {"P1005", "Ethernet cable 3 m", 2.10, 7.49, 40},   {"P1006", "Surge protector", 11.75, 24.99, 8},
    {"P1007", "Wireless router", 39.00, 69.99, 4},     {"P1008", "500 GB SSD", 41.30, 74.50, 7},
    {"P1009", "Laptop charger", 18.90, 39.99, 5},      {"P1010", "Printer ink, black", 15.60, 27.99, 18},
    {"P1011", "Webcam HD", 21.00, 44.99, 9},           {"P1012", "Antivirus, 1 year", 19.00, 49.99, 30},
};

const Item kServices[] = {
    {"S2001", "On-site visit, first hour", 0, 85.00, 0},
    {"S2002", "Additional half hour", 0, 40.00, 0},
    {"S2003", "Virus and malware removal", 0, 120.00, 0},
    {"S2004", "Data backup and transfer", 0, 95.00, 0},
    {"S2005", "Operating system install", 0, 150.00, 0},
    {"S2006", "Network set-up", 0, 110.00, 0},
    {"S2007", "Printer set-up", 0, 55.00, 0},
    {"S2008", "Hardware diagnosis", 0, 65.00, 0},
    {"S2009", "Laptop screen replacement", 0, 90.00, 0},
    {"S2010", "Tune-up and cleaning", 0, 75.00, 0},
    {"S2011", "Remote support, 30 minutes", 0, 35.00, 0},
    {"S2012", "E-mail account set-up", 0, 45.00, 0},
};

// Needs a DBAPPEND just before the first call for a row; without it the value would go to the row
// that was current already.
void put(WorkAreas& a, const char* field, Value v)
{
    a.assignOfCurrent(field, v);
}

void customers(WorkAreas& a)
{
    for (const Customer& c : kCustomers) {
        a.DBAPPEND();
        put(a, "NAME", c.name);
        put(a, "STREET", c.street);
        put(a, "CITY", c.city);
        put(a, "PROVINCE", "BC");
        put(a, "POSTALCODE", c.postal);
        put(a, "PHONE1", c.phone1);
        put(a, "PHONE2", c.phone2);
        put(a, "EMAIL", c.email);
        put(a, "MEMO", "");
    }
}

void products(WorkAreas& a)
{
    for (const Item& p : kProducts) {
        a.DBAPPEND();
        put(a, "PRODREF", p.ref);
        put(a, "ITEM", p.item);
        put(a, "COST", money(p.cost));
        put(a, "PRICE", money(p.price));
        put(a, "CATEGORY", "product");
        put(a, "INSTOCK", whole(p.stock));
    }
}

void services(WorkAreas& a)
{
    for (const Item& s : kServices) {
        a.DBAPPEND();
        put(a, "SERVREF", s.ref);
        put(a, "ITEM", s.item);
        put(a, "PRICE", money(s.price));
    }
}

void appointments(WorkAreas& a, Date today)
{
    struct Visit {
        int customer;
        int inDays;
        const char* time;
    };
    // Day offsets from today; the negative one gives a visit already past. Only that one is marked
    // completed below, as today's visits (0) count as still open.
    const Visit visits[] = {{0, 0, "10:00"}, {3, 0, "14:30"}, {5, 1, "09:00"},
                            {8, 2, "11:00"}, {1, 7, "13:00"}, {10, -3, "15:00"}};
    for (const Visit& v : visits) {
        a.DBAPPEND();
        put(a, "CUSTOMER", kCustomers[v.customer].name);
        // Adding to the day number carries over month ends: 30 January plus 7 gives 6 February.
        put(a, "DATE", dateText(Date::fromDayNumber(today.dayNumber() + v.inDays)));
        put(a, "TIME", v.time);
        put(a, "COMPLETED", v.inDays < 0 ? "Y" : "N");
    }
}

void salesLedger(WorkAreas& a, Date today)
{
    // About two sales a week over two years, ending today; deterministic.
    unsigned seed = 20170925;
    // Returns 0 to range - 1, so range must not be 0. Unsigned overflow wraps by definition, which
    // the generator relies on, and the upper bits are used because the low ones repeat after short
    // cycles. Each call moves the seed on, so an added or removed draw changes the rows after it.
    auto next = [&seed](unsigned range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    // Steps of 3 or 4 days, 3.5 on average, make around 209 sales from 730 days back. The loop
    // stops once the count falls below 0, so the last sale lies 0 to 3 days before today.
    for (int daysAgo = 730; daysAgo >= 0; daysAgo -= 3 + static_cast<int>(next(2))) {
        const Customer& c = kCustomers[next(std::size(kCustomers))];
        const Date day = Date::fromDayNumber(today.dayNumber() - daysAgo);
        // One to three rows per sale; they share customer and day, the only things that tie them
        // together.
        const int lines = 1 + static_cast<int>(next(3));
        for (int i = 0; i < lines; ++i) {
            const bool product = next(2) == 0;
            const Item& item = product ? kProducts[next(std::size(kProducts))] : kServices[next(std::size(kServices))];
            a.DBAPPEND();
            put(a, "TRANSNAME", c.name);
            put(a, "ITEM", item.item);
            put(a, "COST", money(item.price));
            // Products sell 1, 2 or 3 pieces, services 1 or 1.5. Either branch takes one draw.
            put(a, "QUANTITY", product ? money(1 + next(3)) : money(next(2) == 0 ? 1.0 : 1.5));
            // Stored as a date value, unlike the appointments, whose DATE is text.
            put(a, "TRANSACTIO", day);
            put(a, "STOCAT", product ? "product" : "service");
        }
    }
}

void company(WorkAreas& a)
{
    a.DBAPPEND();
    put(a, "COMPANY", "Quick Onsite Repair Ltd.");
    put(a, "PHONE", "604-555-0100");
    put(a, "EMAIL", "info@qor.example");
    put(a, "WEBSITE", "www.qor.example");
    put(a, "STREET", "2468 Commercial Drive");
    put(a, "CITY", "Vancouver");
    put(a, "PROVINCE", "BC");
    put(a, "POSTAL", "V5N 4B7");
    put(a, "GST_NUM", "81234 5678 RT0001");
    put(a, "PST_NUM", "PST-1234-5678");
    put(a, "BUS_NUM", "BN 812345678");
}

void serviceRecords(WorkAreas& a)
{
    struct Record {
        int customer;
        const char* used;
        const char* note;
    };
    // Lines inside a text are parted by CR LF. The third record has no products, so its first text
    // is empty.
    const Record records[] = {
        {0, "8 GB memory module\r\nEthernet cable 3 m",
         "Machine slow at start-up.\r\nAdded memory, removed two start-up programs.\r\nAdvised a backup drive."},
        {2, "Wireless router",
         "Reception desk lost network twice a day.\r\nReplaced router, set WPA2, labelled cables."},
        {6, "", "Printer offline after update.\r\nReinstalled driver; test page fine."},
    };
    for (const Record& r : records) {
        const Customer& c = kCustomers[r.customer];
        a.DBAPPEND();
        // The contact details are copied into the record, so it holds no link back to the
        // customers table.
        put(a, "NAME", c.name);
        put(a, "PHONE1", c.phone1);
        put(a, "PHONE2", c.phone2);
        put(a, "EMAIL", c.email);
        put(a, "PRODUSED", r.used);
        put(a, "SERVNOTE", r.note);
    }
}

}  // namespace

// A table name without a filler is opened and closed with no rows added. A failed open throws,
// leaving the tables before it filled and those after it untouched. Existing rows are not looked
// for, so the tables should be empty beforehand.
void addSampleData(WorkAreas& areas, std::span<const store::TableLayout* const> tables, Date today)
{
    for (const store::TableLayout* layout : tables) {
        areas.DBSELECTAREA(layout->workArea);
        if (!areas.DBUSEAREA(layout->fileName))
            throw store::openError(layout->fileName);
        // A string_view makes == compare the characters rather than two pointers.
        const std::string_view t = layout->table;
        if (t == "customers")
            customers(areas);
        else if (t == "products")
            products(areas);
        else if (t == "services")
            services(areas);
        else if (t == "appointments")
            appointments(areas, today);
        else if (t == "savecart")
            salesLedger(areas, today);
        else if (t == "company")
            company(areas);
        else if (t == "servicerec")
            serviceRecords(areas);
        // Closes the area selected above, so the fillers must not leave another one selected.
        areas.DBCLOSEAREA();
    }
}

}  // namespace qor::tools
