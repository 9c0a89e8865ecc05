/*
 * Shows a table in a window with one grid and waits while the operator picks a row. The LISTSEL
 * functions differ only in the data they hand to showPickList, which positions the table,
 * activates the window and comes back once that window is released. Double-click handlers run
 * while that activation is still waiting, and releasing the window is what lets it return. The
 * chosen row travels through shared state: the table's current record, which follows the highlight
 * while p.browseSynchronisation is on, and for products and services also the public variables set
 * by choose.
 */
#include "forms/pick_lists.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/shop_variables.h"
#include "forms/described_window.h"
#include "forms/program.h"
#include "store/table_layouts.h"

namespace qor::forms {

namespace {

constexpr int kCustomersArea = store::tables::kCustomers.workArea;
constexpr int kProductsArea = store::tables::kProducts.workArea;
constexpr int kServicesArea = store::tables::kServices.workArea;

// Each list is one window with one grid.
constexpr std::array kCustomerGrid = {control::browse("Browse_3", {20, 20, 900, 290})};
constexpr WindowDescription kCustomerList{
    .name = "listcust", .caption = "List of Customers", .width = 965, .height = 379, .controls = kCustomerGrid};
constexpr std::array kProductGrid = {control::browse("Browse_1", {20, 20, 500, 190})};
constexpr WindowDescription kProductList{.name = "listprod",
                                         .caption = "List of Resellable Products",
                                         .width = 555,
                                         .height = 266,
                                         .controls = kProductGrid};
constexpr std::array kServiceGrid = {control::browse("Browse_2", {10, 20, 500, 190})};
constexpr WindowDescription kServiceList{.name = "listserv",
                                         .caption = "List of Services",
                                         .width = 555,
                                         .height = 266,
                                         .controls = kServiceGrid,
                                         .helpButton = true};
// anyPickListOpen looks through these names. A further list has to be added here too, or closing
// another list would switch synchronisation off while the new one is still open.
constexpr std::array<std::string_view, 3> kPickLists = {kCustomerList.name, kProductList.name, kServiceList.name};

// The columns' fields, as the grids name them.
constexpr std::array<std::string_view, 9> kCustomerColumns = {"Name",   "Street", "City", "Province",  "Phone1",
                                                              "Phone2", "Email",  "Memo", "Postalcode"};
constexpr std::array<std::string_view, 3> kProductColumns = {"Prodref", "item", "price"};
constexpr std::array<std::string_view, 3> kServiceColumns = {"Servref", "Item", "Price"};
// These checks stop the build when a grid column names a field that its table layout does not
// have.
static_assert(store::tables::kCustomers.hasFields(kCustomerColumns));
static_assert(store::tables::kProducts.hasFields(kProductColumns));
static_assert(store::tables::kServices.hasFields(kServiceColumns));

std::vector<std::string> columns(std::span<const std::string_view> fields)
{
    // The iterator pair selects the vector's range constructor, which may build each std::string
    // from a string_view although that conversion is explicit.
    return {fields.begin(), fields.end()};
}

// What differs between the lists. The window is held by reference, so it must outlive the call;
// the callers pass constants of namespace scope. The columns are owned here and moved into the
// grid.
struct PickList {
    int area;
    const WindowDescription& window;
    BrowseSpec columns;
};

bool anyPickListOpen(const Program& p)
{
    // Asked after a list has closed, this tells whether a different one remains. With customers
    // and products both open, closing products still gives true because "listcust" is found.
    for (std::string_view name : kPickLists)
        if (p.gui.isOpen(name))
            return true;
    return false;
}

// The four steps every pick list takes: table to its first record,
// synchronisation on, the window shown until released, synchronisation off.
bool showPickList(Program& p, PickList list)
{
    // This comes before any table call, so a list that is already open keeps its highlighted
    // record.
    if (p.gui.raiseIfOpen(list.window))
        return false;
    // DBGOTOP takes no area and works on the selected one, so the selection has to come first.
    p.areas.DBSELECTAREA(list.area);
    p.areas.DBGOTOP();
    // Switched on before the window is activated, so the very first move of the highlight already
    // moves the table.
    p.browseSynchronisation = true;
    WindowBuilder w(p.gui, list.window, {});
    // The grid must be the first control of the description, since its name is taken from there.
    // The columns are moved out of the by-value parameter and are not used again below.
    w.bindGrid(list.window.controls.front().name, std::move(list.columns));
    w.end();
    p.gui.center(list.window);
    // Waits here until the window is released. When the program ends meanwhile, ProgramEnding is
    // thrown from this call and the steps below do not run.
    p.gui.activate(list.window);
    // Another pick list opened meanwhile still needs its rows to move its
    // table; the last one to go switches synchronisation off.
    p.browseSynchronisation = anyPickListOpen(p);
    // Other windows may have selected their own areas while the list was
    // open; the caller reads the chosen record from the current table.
    p.areas.DBSELECTAREA(list.area);
    return true;
}

// Both fields are read by alias, so the selected work area does not matter. They come from the
// table's current record, which is the highlighted row only because synchronisation is on.
void choose(Program& p, const store::FieldRef& item, const store::FieldRef& price, std::string_view category,
            const WindowDescription& window)
{
    vars::setPickedItem(p.vars, p.areas.fieldByAlias(item), p.areas.fieldByAlias(price), category);
    p.gui.release(window);
}

}  // namespace

bool LISTSELCUST(Program& p)
{
    // Headers, widths and fields are matched by position and need equal lengths: the ninth heading
    // "Postal Code" stands over the field "Postalcode". The nine widths of 97 add up to 873,
    // within the 900 wide grid.
    return showPickList(p, {.area = kCustomersArea,
                            .window = kCustomerList,
                            .columns = {.headers = {"Name", "Street", "City", "Province", "Phone1", "Phone2", "Email",
                                                    "Memo", "Postal Code"},
                                        .widths = {97, 97, 97, 97, 97, 97, 97, 97, 97},
                                        .fields = columns(kCustomerColumns),
                                        .workArea = "CUSTOMERS",
                                        .onDoubleClick = [&p] { p.gui.release(kCustomerList); }}});
}

bool LISTSELPROD(Program& p)
{
    // The column headed "Cost" shows the price field, the same value CHOSEPROD stores. The handler
    // may capture p by reference because showPickList does not return before the window is gone.
    return showPickList(p, {.area = kProductsArea,
                            .window = kProductList,
                            .columns = {.headers = {"Prodref", "item", "Cost"},
                                        .widths = {150, 230, 100},
                                        .fields = columns(kProductColumns),
                                        .workArea = "PRODUCTS",
                                        .onDoubleClick = {[&p] { CHOSEPROD(p); }, "CHOSEPROD"}}});
}

bool LISTSELSERVICE(Program& p)
{
    return showPickList(p, {.area = kServicesArea,
                            .window = kServiceList,
                            .columns = {.headers = {"Reference", "item", "Cost"},
                                        .widths = {100, 250, 100},
                                        .fields = columns(kServiceColumns),
                                        .workArea = "SERVICES",
                                        .onDoubleClick = {[&p] { CHOSESERV(p); }, "CHOSESERV"}}});
}

void CHOSEPROD(Program& p)
{
    using store::tables::kProducts;
    // Releasing "listprod" inside choose ends the wait in LISTSELPROD, which then returns true
    // with the selection already set.
    choose(p, kProducts.field("ITEM"), kProducts.field("PRICE"), "product", kProductList);
}

void CHOSESERV(Program& p)
{
    using store::tables::kServices;
    choose(p, kServices.field("ITEM"), kServices.field("PRICE"), "service", kServiceList);
}

}  // namespace qor::forms
