#include "forms/pick_lists.h"

#include <array>
#include <string>
#include <string_view>

#include "core/shop_variables.h"
#include "forms/program.h"
#include "forms/window_definition.h"
#include "store/table_layouts.h"

namespace qor::forms {

namespace {

constexpr int kCustomersArea = store::tables::kCustomers.workArea;
constexpr int kProductsArea = store::tables::kProducts.workArea;
constexpr int kServicesArea = store::tables::kServices.workArea;

constexpr std::string_view kCustomerList = "listcust";
constexpr std::string_view kProductList = "listprod";
constexpr std::string_view kServiceList = "listserv";
constexpr std::array<std::string_view, 3> kPickLists = {kCustomerList, kProductList, kServiceList};

struct PickList {
    int area;
    std::string_view window;
    std::string_view caption;
    int width;
    int height;
    bool helpButton;
    std::string_view grid;
    Box gridBox;
    BrowseSpec columns;
};

bool anyPickListOpen(const Program& p)
{
    for (std::string_view name : kPickLists)
        if (p.gui.isOpen(name))
            return true;
    return false;
}

// The four steps every pick list takes: table to its first record,
// synchronisation on, the window shown until released, synchronisation off.
bool showPickList(Program& p, PickList list)
{
    if (p.gui.raiseIfOpen(list.window))
        return false;
    p.areas.DBSELECTAREA(list.area);
    p.areas.DBGOTOP();
    p.browseSynchronisation = true;
    auto w = p.gui.defineWindow({.name = std::string(list.window),
                                 .caption = std::string(list.caption),
                                 .width = list.width,
                                 .height = list.height,
                                 .helpButton = list.helpButton});
    w.browse(list.grid, list.gridBox, std::move(list.columns));
    w.end();
    p.gui.center(list.window);
    p.gui.activate(list.window);
    // Another pick list opened meanwhile still needs its rows to move its
    // table; the last one to go switches synchronisation off.
    p.browseSynchronisation = anyPickListOpen(p);
    // Other windows may have selected their own areas while the list was
    // open; the caller reads the chosen record from the current table.
    p.areas.DBSELECTAREA(list.area);
    return true;
}

void choose(Program& p, std::string_view alias, std::string_view category, std::string_view window)
{
    vars::setPickedItem(p.vars, p.areas.fieldByAlias(alias, "ITEM"), p.areas.fieldByAlias(alias, "PRICE"), category);
    p.gui.release(window);
}

}  // namespace

bool LISTSELCUST(Program& p)
{
    return showPickList(
        p, {.area = kCustomersArea,
            .window = kCustomerList,
            .caption = "List of Customers",
            .width = 965,
            .height = 379,
            .helpButton = false,
            .grid = "Browse_3",
            .gridBox = {20, 20, 900, 290},
            .columns = {
                .headers = {"Name", "Street", "City", "Province", "Phone1", "Phone2", "Email", "Memo", "Postal Code"},
                .widths = {97, 97, 97, 97, 97, 97, 97, 97, 97},
                .fields = {"Name", "Street", "City", "Province", "Phone1", "Phone2", "Email", "Memo", "Postalcode"},
                .workArea = "CUSTOMERS",
                .onDoubleClick = [&p] { p.gui.release(kCustomerList); }}});
}

bool LISTSELPROD(Program& p)
{
    return showPickList(p, {.area = kProductsArea,
                            .window = kProductList,
                            .caption = "List of Resellable Products",
                            .width = 555,
                            .height = 266,
                            .helpButton = false,
                            .grid = "Browse_1",
                            .gridBox = {20, 20, 500, 190},
                            .columns = {.headers = {"Prodref", "item", "Cost"},
                                        .widths = {150, 230, 100},
                                        .fields = {"Prodref", "item", "price"},
                                        .workArea = "PRODUCTS",
                                        .onDoubleClick = {[&p] { CHOSEPROD(p); }, "CHOSEPROD"}}});
}

bool LISTSELSERVICE(Program& p)
{
    return showPickList(p, {.area = kServicesArea,
                            .window = kServiceList,
                            .caption = "List of Services",
                            .width = 555,
                            .height = 266,
                            .helpButton = true,
                            .grid = "Browse_2",
                            .gridBox = {10, 20, 500, 190},
                            .columns = {.headers = {"Reference", "item", "Cost"},
                                        .widths = {100, 250, 100},
                                        .fields = {"Servref", "Item", "Price"},
                                        .workArea = "SERVICES",
                                        .onDoubleClick = {[&p] { CHOSESERV(p); }, "CHOSESERV"}}});
}

void CHOSEPROD(Program& p)
{
    choose(p, "PRODUCTS", "product", kProductList);
}

void CHOSESERV(Program& p)
{
    choose(p, "SERVICES", "service", kServiceList);
}

}  // namespace qor::forms
