// The browse grid over a real table: columns, cell texts, where it opens,
// synchronisation, in-place edit, append, delete, double-click.
#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QTest>

#include "forms/browse_grid.h"
#include "forms/browse_model.h"
#include "forms/controls.h"
#include "forms_fixture.h"
#include "store/table.h"
#include "store/work_area.h"
#include "tools/pictures.h"

namespace qor::forms::testing {
namespace {

using store::FieldType;

// Each test runs against a small KINDS table that the fixture creates in work area 2 and leaves on
// its first record. A test shapes a BrowseSpec, defines the window "grid" from it, and hands
// whileOpen a body that acts on the grid while activate is still waiting. The body then compares
// two positions that must not be confused: the grid's highlighted record and the table's own
// current record. Grid rows count from 0 and records from 1, so row 1 is record 2. Input handlers
// post their work, so effects on the table are checked after settle has run it.
class BrowseTest : public FormsTest {
protected:
    // The base SetUp must come first, as it makes the folder and the program used here. Area 2 is
    // selected before the table is opened so that the table lands there, where area() looks for
    // it.
    void SetUp() override
    {
        FormsTest::SetUp();
        program->output.SETCENTURY(Value(true));  // as after start-up
        // The order of the fields fixes the numbers used by put, getAt and the grid tests: 0 is
        // NAME and 4 is NOTE. NAME is ten wide, so a value read back from the record carries
        // trailing blanks up to that width.
        store::Table::create(folder / "kinds.dbf", store::MemoKind::Dbt,
                             {{"NAME", FieldType::Character, 10, 0},
                              {"PRICE", FieldType::Numeric, 10, 2},
                              {"WHEN", FieldType::Date, 8, 0},
                              {"PAID", FieldType::Logical, 1, 0},
                              {"NOTE", FieldType::Memo, 10, 0}});
        store::WorkAreas& a = program->areas;
        a.DBSELECTAREA(2);
        ASSERT_TRUE(a.DBUSEAREA("kinds.dbf"));
        // Records 1, 2 and 3 in this order. Amy has an empty date and Bob a price with one decimal
        // more than the field holds, which the cell text test relies on.
        struct Row {
            const char* name;
            double price;
            Date when;
            bool paid;
        } rows[] = {{"Zed", 12.5, Date::fromParts(2017, 9, 25), true},
                    {"Amy", 7, Date{}, false},
                    {"Bob", 1234.567, Date::fromParts(2001, 1, 2), false}};
        for (const Row& r : rows) {
            a.DBAPPEND();
            area().put(0, Value(r.name));
            // Three decimals keep 1234.567 whole up to the field, which has two; its cell is later
            // expected to read 1234.57.
            area().put(1, Value(Number::decimal(r.price, 3)));
            area().put(2, Value(r.when));
            area().put(3, Value(r.paid));
            area().put(4, Value("a note"));
        }
        // Appending leaves the table on the last record. Tests that expect recno() to be 1
        // afterwards depend on this move.
        a.DBGOTOP();
    }

    // Fetched by number, not as the selected area, so it still finds KINDS after a test has
    // selected area 5.
    store::WorkArea& area() { return program->areas.area(2); }

    // Defines "grid" with one browse grid "Browse_1" over KINDS.
    void defineGrid(BrowseSpec spec)
    {
        // Replaces whatever work area the caller's spec named.
        spec.workArea = "KINDS";
        auto w = program->gui.defineWindow({"grid", "", 0, 0, 600, 400});
        w.browse("Browse_1", {10, 10, 560, 300}, std::move(spec));
        w.end();
    }
    // The cast is unchecked, so "Browse_1" must be a browse control. The widget is looked up
    // afresh on each call.
    BrowseGrid& grid() { return *static_cast<BrowseGrid*>(program->gui.control("grid", "Browse_1").widget); }
    QString cell(int row, int column) { return grid().cellText(row, column); }

    // Activates "grid", runs `body` once it is up, then releases it.
    void whileOpen(const std::function<void()>& body)
    {
        // Queued before activate, because activate returns only when the window has been released;
        // the step runs inside its loop. Capturing body by reference is sound for the same reason.
        // A failed ASSERT in body leaves only body, so the release below is still reached and the
        // test does not hang.
        later([&] {
            // Watches the model for as long as body runs and aborts the test program on the first
            // inconsistent signal or index.
            QAbstractItemModelTester tester(&grid().model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
            body();
            // The body may have closed the window itself, as the double-click test does.
            if (program->gui.isOpen("grid"))
                program->gui.release("grid");
        });
        program->gui.activate("grid");
    }

    // The field names differ in case and one carries the alias prefix, so tests using this spec
    // also cover how names are resolved.
    static BrowseSpec allColumns()
    {
        return {.headers = {"Name", "Price", "When", "Paid", "Note"},
                .widths = {100, 80, 90, 40, 60},
                .fields = {"name", "kinds->price", "When", "PAID", "note"}};
    }
};

TEST_F(BrowseTest, CellTextsPerType)
{
    defineGrid(allColumns());
    whileOpen([&] {
        ASSERT_EQ(grid().rowCount(), 3);
        EXPECT_EQ(cell(0, 0), "Zed");  // no trailing blanks
        EXPECT_EQ(cell(0, 1), "12.50");
        EXPECT_EQ(cell(2, 1), "1234.57");
        EXPECT_EQ(cell(0, 2), "09/25/2017");
        // An empty date keeps the width of a full one: two blanks, two blanks and four blanks
        // between the slashes, ten characters in all.
        EXPECT_EQ(cell(1, 2), "  /  /    ");
        EXPECT_EQ(cell(0, 3), ".T.");
        EXPECT_EQ(cell(1, 3), ".F.");
        EXPECT_EQ(cell(0, 4), "<Memo>");
    });
}

TEST_F(BrowseTest, FourHeadersThreeWidthsThreeFields)
{
    // The headers decide the number of columns. The fourth has neither width nor field, so it gets
    // width 0 and empty cells.
    defineGrid({.headers = {"Prodref", "item", "Cost", "Extra"},
                .widths = {150, 250, 100},
                .fields = {"name", "price", "when"}});
    whileOpen([&] {
        EXPECT_EQ(grid().model().columnCount(), 4);
        EXPECT_EQ(grid().columnWidth(0), 150);
        EXPECT_EQ(grid().columnWidth(1), 250);
        EXPECT_EQ(grid().columnWidth(2), 100);
        EXPECT_EQ(grid().columnWidth(3), 0);
        // Headers stay in their places though they do not describe the values.
        EXPECT_EQ(grid().model().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "item");
        EXPECT_EQ(grid().model().headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "Extra");
        EXPECT_EQ(cell(0, 1), "12.50");
        EXPECT_EQ(cell(0, 3), "");
    });
}

TEST_F(BrowseTest, OpensAtTheCurrentRecordAndLeavesTheTableAlone)
{
    area().goTo(2);
    // Selecting another area shows that the grid reads KINDS without changing the program's
    // selection.
    program->areas.DBSELECTAREA(5);
    defineGrid(allColumns());
    whileOpen([&] {
        EXPECT_EQ(grid().currentIndex().row(), 1);  // record 2, in view
        EXPECT_TRUE(grid().viewport()->rect().contains(grid().visualRect(grid().currentIndex())));
        EXPECT_EQ(grid().highlightedRecord(), 0);  // initial value 0: nothing highlighted
        EXPECT_EQ(area().recno(), 2);
        EXPECT_EQ(program->areas.currentNumber(), 5);
    });
}

TEST_F(BrowseTest, EmptyWhenTheTableIsAtItsEndPosition)
{
    // Record 99 is beyond the three there are, which puts the table at its end; the grid then
    // shows no rows although the records exist.
    area().goTo(99);
    ASSERT_TRUE(area().eof());
    defineGrid(allColumns());
    whileOpen([&] { EXPECT_EQ(grid().rowCount(), 0); });
}

TEST_F(BrowseTest, SynchronisationMovesTheTableNotTheSelection)
{
    program->areas.DBSELECTAREA(5);
    defineGrid(allColumns());
    whileOpen([&] {
        grid().highlightRow(0);
        QTest::keyClick(&grid(), Qt::Key_Down);
        EXPECT_EQ(grid().highlightedRecord(), 2);
        EXPECT_EQ(area().recno(), 1);  // switch off: the table stays
        program->browseSynchronisation = true;
        QTest::keyClick(&grid(), Qt::Key_Down);
        // The table's move is posted by the key, so it must be run before recno() is read.
        settle();
        EXPECT_EQ(grid().highlightedRecord(), 3);
        EXPECT_EQ(area().recno(), 3);
        grid().highlightRow(0);
        settle();
        EXPECT_EQ(area().recno(), 1);
        EXPECT_EQ(program->areas.currentNumber(), 5);
        program->browseSynchronisation = false;
    });
}

TEST_F(BrowseTest, InPlaceEditConfirmedOrCancelled)
{
    BrowseSpec spec = allColumns();
    spec.allowEdit = true;
    spec.lock = true;
    defineGrid(spec);
    whileOpen([&] {
        // Takes only a visible line edit, since an editor already closed may still be a child of
        // the viewport. With no editor open it yields null, which the callers do not test for,
        // hence the ASSERT on editCell before each use.
        auto editor = [&]() -> QLineEdit* {
            for (QLineEdit* e : grid().viewport()->findChildren<QLineEdit*>())
                if (e->isVisible())
                    return e;
            return nullptr;
        };
        ASSERT_TRUE(grid().editCell(1, 1));
        editor()->setText("99.5");
        QTest::keyClick(editor(), Qt::Key_Return);
        settle();  // the view commits once the editor has had the key; the write is posted
        EXPECT_DOUBLE_EQ(area().getAt(2, 1).number().value(), 99.5);
        EXPECT_EQ(cell(1, 1), "99.50");

        ASSERT_TRUE(grid().editCell(2, 0));
        editor()->setText("Carl");
        // Ctrl+W confirms the edit just as Return does.
        QTest::keyClick(editor(), Qt::Key_W, Qt::ControlModifier);
        settle();
        EXPECT_EQ(area().getAt(3, 0).text(), "Carl      ");

        ASSERT_TRUE(grid().editCell(0, 0));
        editor()->setText("Nobody");
        QTest::keyClick(editor(), Qt::Key_Escape);
        // Gives any posted write its chance to run, so that the check below would notice a
        // cancelled text being stored.
        QCoreApplication::processEvents();
        EXPECT_EQ(area().getAt(1, 0).text(), "Zed       ");

        EXPECT_EQ(area().recno(), 1);         // the table's own record stays
        EXPECT_FALSE(grid().editCell(0, 4));  // a memo is not edited in a cell
    });
}

TEST_F(BrowseTest, AppendOpensTheEditorOnANewRecord)
{
    BrowseSpec spec = allColumns();
    spec.allowEdit = true;
    spec.allowAppend = true;
    defineGrid(spec);
    whileOpen([&] {
        QTest::keyClick(&grid(), Qt::Key_A, Qt::AltModifier);
        settle();
        EXPECT_EQ(area().lastrec(), 4);
        EXPECT_EQ(grid().rowCount(), 4);
        // No visibility test is needed here, as this is the first editor opened in the window.
        QLineEdit* editor = grid().viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setText("Dora");
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
        EXPECT_EQ(area().getAt(4, 0).text(), "Dora      ");
        EXPECT_EQ(area().recno(), 1);
    });
}

TEST_F(BrowseTest, DeleteAsksAndMarksOnly)
{
    BrowseSpec spec = allColumns();
    spec.allowDelete = true;
    defineGrid(spec);
    whileOpen([&] {
        // Filled while the box is open and checked after it has closed.
        std::string title;
        std::string text;
        grid().highlightRow(1);
        QTest::keyClick(&grid(), Qt::Key_Delete);  // posted: the box comes once it runs
        // Queued behind the key's posted work, so it runs in the box's own loop; without it
        // nothing would answer the box and settle would not return.
        later([&] {
            QMessageBox* box = program->gui.openBoxes().back();
            title = box->windowTitle().toStdString();
            text = box->text().toStdString();
            box->button(QMessageBox::No)->click();
        });
        settle();
        EXPECT_EQ(title, "Delete Record");
        EXPECT_EQ(text, "Are you sure ?");
        EXPECT_FALSE(area().deletedAt(2));

        // The highlight is still on row 1 after No, so this asks about record 2 again.
        QTest::keyClick(&grid(), Qt::Key_Delete);
        later([&] { program->gui.openBoxes().back()->button(QMessageBox::Yes)->click(); });
        settle();
        EXPECT_TRUE(area().deletedAt(2));
        EXPECT_EQ(grid().rowCount(), 3);  // the row stays
        EXPECT_EQ(area().recno(), 1);
    });
}

TEST_F(BrowseTest, DoubleClickRunsTheActionWithTheWindowsName)
{
    std::string seen;
    BrowseSpec spec = allColumns();
    // The name is copied before the release, and the checks on it wait until activate has
    // returned.
    spec.onDoubleClick = {[&] {
                              seen = program->thisWindow;
                              program->gui.release(program->thisWindow);
                          },
                          "CHOSEPROD"};
    // With the switch on, double-clicking row 2 also brings the table to record 3.
    program->browseSynchronisation = true;
    defineGrid(spec);
    whileOpen([&] {
        grid().doubleClickCell(2, 0);
        settle();
    });
    program->browseSynchronisation = false;
    EXPECT_EQ(seen, "grid");
    EXPECT_EQ(area().recno(), 3);
    EXPECT_FALSE(program->gui.isOpen("grid"));
}

TEST_F(BrowseTest, RefreshKeepsTheHighlightedRecord)
{
    defineGrid(allColumns());
    whileOpen([&] {
        grid().highlightRow(2);
        // DBGOTO and DBAPPEND act on the selected area. The append leaves the table on record 4,
        // so a highlight that followed the table would show up as 4 instead of 3.
        program->areas.DBSELECTAREA(2);
        program->areas.DBGOTO(1);
        program->areas.DBAPPEND();
        program->gui.refreshByName("grid", "browse_1");
        EXPECT_EQ(grid().rowCount(), 4);
        EXPECT_EQ(grid().highlightedRecord(), 3);
        EXPECT_DOUBLE_EQ(program->gui.valueByName("grid", "Browse_1").number().value(), 3);
    });
}

TEST_F(BrowseTest, PagesOverALongTable)
{
    // Continues after the three fixture records, so record i is named "N" followed by i, and row
    // 299 shows N300.
    for (int i = 4; i <= 500; ++i) {
        program->areas.DBAPPEND();
        area().put(0, Value("N" + std::to_string(i)));
    }
    area().goTo(300);
    program->areas.DBSELECTAREA(5);
    defineGrid(allColumns());
    whileOpen([&] {
        BrowseGrid& g = grid();
        // Room for about ten rows, which keeps the page far smaller than the table and makes the
        // paging checks below meaningful.
        g.resize(400, 10 * g.verticalHeader()->defaultSectionSize() + g.horizontalHeader()->height() + 4);
        QCoreApplication::processEvents();
        EXPECT_EQ(g.rowCount(), 500);
        EXPECT_LE(g.model().rowCount(), 12);  // the view holds a page, not the table
        EXPECT_EQ(g.model().base(), 299);     // the page starts at the current record
        EXPECT_EQ(cell(299, 0), "N300");

        program->browseSynchronisation = true;
        QTest::keyClick(&g, Qt::Key_End);
        settle();
        EXPECT_EQ(g.highlightedRecord(), 500);
        EXPECT_EQ(area().recno(), 500);
        // The current index counts within the page, so the table row is the page's base plus that
        // index: 499 for record 500.
        EXPECT_EQ(g.model().base() + g.currentIndex().row(), 499);
        QTest::keyClick(&g, Qt::Key_Home);
        EXPECT_EQ(g.highlightedRecord(), 1);
        EXPECT_EQ(g.model().base(), 0);
        // Fifteen steps from record 1 end on record 16, more rows than the page holds, so its base
        // must have moved off 0.
        for (int i = 0; i < 15; ++i)
            QTest::keyClick(&g, Qt::Key_Down);  // across the page's lower edge
        settle();
        EXPECT_EQ(g.highlightedRecord(), 16);
        EXPECT_EQ(area().recno(), 16);
        EXPECT_GT(g.model().base(), 0);
        QTest::keyClick(&g, Qt::Key_PageDown);
        EXPECT_GT(g.highlightedRecord(), 16);
        EXPECT_EQ(program->areas.currentNumber(), 5);
        program->browseSynchronisation = false;

        // Scrolling away keeps the highlight on its record.
        const std::int64_t highlighted = g.highlightedRecord();
        g.highlightRecord(highlighted);
        // The scroll bar's value is the first row of the page. At 400 the highlighted record is
        // outside the page: the view has no selected row, yet the grid still remembers the record.
        g.pageScrollBar()->setValue(400);
        EXPECT_EQ(g.model().base(), 400);
        EXPECT_EQ(g.highlightedRecord(), highlighted);
        EXPECT_TRUE(g.selectionModel()->selectedRows().isEmpty());
        // Highlighting the record again brings it back into the page, where it can be selected.
        g.highlightRecord(highlighted);
        EXPECT_FALSE(g.selectionModel()->selectedRows().isEmpty());
    });
}

// Every control kind on one window, written to build/screenshots/ for a
// person to look at.
TEST_F(BrowseTest, EveryControlKindOnOneWindow)
{
    // The image controls name their files without a path, so the pictures are put in the program's
    // working folder.
    copyPictures(QOR_BINARY_DIR "/share/qor/pictures", folder);
    auto w = program->gui.defineWindow({"allkinds", "Every control kind", 0, 0, 760, 560});
    w.label("Label_8", {20, 10, 300, 30}, "Customer Records", {.size = 18});
    w.label("red", {340, 16, 200, 20}, "Red bold label", {.bold = true, .red = true});
    w.label("right", {20, 50, 120, 24}, "Sub Total= $", {.align = Align::Right});
    w.textBox("custname", {150, 50, 220, 20}, "Smith");
    w.label("qtylabel", {20, 80, 120, 24}, "Quantity", {.align = Align::Right});
    w.numericBox("Quantity", {150, 80, 60, 20}, "1");
    w.label("duelabel", {20, 110, 120, 24}, "Total Due > $", {.size = 16});
    w.maskedNumericBox("grdtotal", {150, 110, 120, 24}, "9999999.99", Number::decimal(123.4, 2),
                       {.size = 16, .align = Align::Right});
    w.button("Addcust", {20, 150}, "Add Customer", {});
    w.button("wide", {130, 150, 150, 28}, "Print / Save Invoice", {});
    w.checkBox("Product", {300, 150}, "Product", true);
    w.checkBox("service", {400, 150}, "Service", false);
    w.image("Image_1", {20, 200, 40, 30}, "larrow.jpg", [] {});
    w.image("Image_2", {80, 200, 30, 30}, "rarrow.jpg", [] {});
    w.image("visa", {130, 200, 70, 30}, "VISA.jpg");
    w.image("missing", {220, 200, 70, 30}, "nosuchpicture.jpg");
    w.datePicker("dateentry", {20, 250, 120, 24});
    w.monthCalendar("billdate", {420, 200});
    w.richEdit("Product_used", {20, 290, 270, 120}, "Hard drive 1TB\r\nRAM 8GB");
    w.browse("cart", {310, 380, 430, 150},
             {.headers = {" Item", "Price", "When", "Paid", "Note"},
              .widths = {100, 80, 90, 50, 60},
              .fields = {"NAME", "PRICE", "WHEN", "PAID", "NOTE"},
              .workArea = "KINDS"});
    w.end();
    program->gui.center("allkinds");
    // Declared outside the step because the picture is taken while the window is open and saved
    // after it has been released.
    QPixmap shot;
    later([&] {
        shot = program->gui.window("allkinds").grab();
        program->gui.release("allkinds");
    });
    program->gui.activate("allkinds");
    const QString dir = QStringLiteral(QOR_BINARY_DIR "/screenshots");
    // Saving does not create directories, so the path is made first; mkpath also succeeds when it
    // already exists.
    QDir().mkpath(dir);
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(dir + "/every_control_kind.png"));
}

}  // namespace
}  // namespace qor::forms::testing
