// Windows defined from their constant descriptions: controls made in the
// description's order with their kinds, actions and grids bound through
// typed handles, and the values of a released window read through them.
#include <QAbstractButton>
#include <QLineEdit>
#include <array>

#include "core/error.h"
#include "forms/controls.h"
#include "forms/described_window.h"
#include "forms/form_window.h"
#include "forms/gui.h"
#include "forms_fixture.h"
#include "store/table.h"

namespace qor::forms::testing {
namespace {

int pressedByOperation = 0;
void pressedOperation(Program&)
{
    ++pressedByOperation;
}

constexpr std::array kDialogControls = {
    control::label("Label_1", {10, 10, 200, 20}, "Card number"),
    control::textBox("cardnum", {10, 40, 120, 24}, "card"),
    control::numericBox("qty", {10, 70, 60, 24}, "1"),
    control::button("count", {10, 100, 100, 28}, "Count", {pressedOperation, "COUNT"}),
    control::button("bound", {120, 100, 100, 28}, "Bound"),
    control::browse("grid", {10, 140, 200, 100}),
    control::closeButton("done", {220, 100, 100, 28}, "Done"),
};
constexpr WindowDescription kDialog{.name = "dialog", .width = 400, .height = 300, .controls = kDialogControls};
constexpr ControlOf<kDialog> kCardNumber{"cardnum"};
constexpr ControlOf<kDialog> kQuantity{"qty"};
constexpr ControlOf<kDialog> kBound{"bound"};
constexpr ControlOf<kDialog> kGrid{"grid"};
constexpr ControlOf<kDialog> kCount{"count"};

// Names are matched without regard to case when the program runs, so a
// description that differs only in case names one control twice.
constexpr std::array kTwiceControls = {control::textBox("Name", {}), control::textBox("NAME", {})};
static_assert(!wellFormed(WindowDescription{.name = "twice", .controls = kTwiceControls}));
static_assert(wellFormed(kDialog));
static_assert(kCardNumber.name() == "cardnum");

std::string errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.message();
    }
    return "(no error)";
}

class DescribedWindowTest : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        store::Table::create(folder / "cartitems.dbf", store::MemoKind::None,
                             {{"ITEM", store::FieldType::Character, 30, 0}});
        openCart();
    }
    void openCart()
    {
        program->areas.DBSELECTAREA(6);
        ASSERT_TRUE(program->areas.DBUSEAREA("cartitems"));
    }
    // A programming error ends the program; the next case starts a new one.
    void restart()
    {
        program.reset();
        program = std::make_unique<Program>(folder, Clock(), output::Environment::fixed({}));
        openCart();
    }
    BrowseSpec grid() const
    {
        return {.headers = {"Item"}, .widths = {100}, .fields = {"ITEM"}, .workArea = "CARTITEMS"};
    }
};

TEST_F(DescribedWindowTest, ControlsAreMadeInTheDescriptionsOrderAndActionsRun)
{
    int bound = 0;
    DescribedWindow<kDialog> w(program->gui);
    w.bind(kBound, Action([&bound] { ++bound; }, "BOUND"));
    w.bind(kGrid, grid());
    w.end();
    const FormWindow& window = program->gui.window(kDialog.name);
    ASSERT_EQ(window.controls().size(), kDialogControls.size());
    for (std::size_t i = 0; i < kDialogControls.size(); ++i)
        EXPECT_EQ(window.controls()[i].name, kDialogControls[i].name);
    EXPECT_EQ(program->gui.value(kCardNumber).text(), "card");
    EXPECT_EQ(program->gui.value(kQuantity).number().value(), 1);
    program->gui.setValue(kCardNumber, Value("4321"));
    EXPECT_EQ(program->gui.valueByName("DIALOG", "CardNum").text(), "4321");

    pressedByOperation = 0;
    later([&] {
        static_cast<QAbstractButton*>(program->gui.control(kCount).widget)->click();
        static_cast<QAbstractButton*>(program->gui.control(kBound).widget)->click();
        later([&] {
            program->gui.setValue(kCardNumber, Value("1234"));
            static_cast<QAbstractButton*>(program->gui.control(ControlOf<kDialog>{"done"}).widget)->click();
        });
    });
    const WindowValuesOf<kDialog> values = program->gui.activate<kDialog>();
    EXPECT_EQ(pressedByOperation, 1);
    EXPECT_EQ(bound, 1);
    EXPECT_FALSE(program->gui.isOpen(kDialog));
    ASSERT_TRUE(values.released());
    EXPECT_EQ(values.text(kCardNumber), "1234");
    EXPECT_EQ(values.text(kQuantity), "");  // a number, not text
    EXPECT_EQ(values.value(kQuantity).number().value(), 1);
}

TEST_F(DescribedWindowTest, WhatTheDescriptionLeavesOpenMustBeBoundOnce)
{
    struct Case {
        std::function<void(DescribedWindow<kDialog>&)> bind;
        const char* error;
    } cases[] = {
        {[](auto& w) { w.bind(kBound, Action([] {})); }, "Control: grid Of dialog has no columns. Program Terminated"},
        {[this](auto& w) { w.bind(kGrid, grid()); }, "Control: bound Of dialog has no action. Program Terminated"},
        {[this](auto& w) {
             w.bind(kGrid, grid());
             w.bind(kGrid, grid());
         },
         "Control: grid Of dialog is bound twice. Program Terminated"},
        {[](auto& w) { w.bind(kCount, Action([] {})); },
         "Control: count Of dialog takes no bound action. Program Terminated"},
        {[](auto& w) { w.bind(kCardNumber, Action([] {})); },
         "Control: cardnum Of dialog takes no bound action. Program Terminated"},
        {[this](auto& w) { w.bind(kQuantity, grid()); },
         "Control: qty Of dialog is no browse grid. Program Terminated"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf([&] {
                      DescribedWindow<kDialog> w(program->gui);
                      c.bind(w);
                      w.end();
                  }),
                  c.error);
        restart();
    }
}

// A released window's values are read by name only where the name is known
// when the program runs; a name the window never had is an error, never an
// empty text that would pass for what the operator typed.
TEST_F(DescribedWindowTest, AReleasedWindowsValueOfANameItNeverHadIsAnError)
{
    DescribedWindow<kDialog> w(program->gui);
    w.bind(kBound, Action([] {}));
    w.bind(kGrid, grid());
    w.end();
    later([this] { program->gui.release(kDialog); });
    const WindowValues values = program->gui.activate(kDialog);
    EXPECT_EQ(values.textByName("CARDNUM"), "card");
    EXPECT_EQ(errorOf([&] { values.textByName("cardnumber"); }),
              "Control: cardnumber Of dialog Not defined. Program Terminated");
    // An activation that released nothing (the window was open) hands back
    // no values, whatever is asked.
    EXPECT_FALSE(WindowValues().released());
    EXPECT_TRUE(WindowValues().valueByName("anything").isNil());
}

}  // namespace
}  // namespace qor::forms::testing
