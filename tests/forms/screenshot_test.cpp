// A window holding every control kind, shown as the operator sees it and
// written to build/screenshots/ for a person to look at.
#include <QDir>
#include <QPixmap>

#include "forms/form_window.h"
#include "forms_fixture.h"
#include "tools/pictures.h"

namespace qor::forms::testing {
namespace {

// Defines one window with labels, boxes, buttons, pictures, date controls and a rich edit box,
// shows it, and saves what it looks like as a PNG. The activate call blocks until the window is
// released, so the grab is queued before it and the file is written after it. The test checks only
// that a picture was taken and saved; how the controls look is left to the person viewing it.
TEST_F(FormsTest, EveryControlKindOnOneWindow)
{
    // The image controls below name their files, so the pictures are drawn before the window is
    // defined.
    drawPictures(folder);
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
    w.end();
    program->gui.center("allkinds");
    // Declared outside the callback because the picture must outlive the window it shows.
    QPixmap shot;
    later([&] {
        shot = program->gui.window("allkinds").grab();
        // Releasing the window is what lets activate return.
        program->gui.release("allkinds");
    });
    program->gui.activate("allkinds");
    const QString dir = QStringLiteral(QOR_BINARY_DIR "/screenshots");
    // Creates missing parent directories too, and an existing directory is no error.
    QDir().mkpath(dir);
    // The pixmap stays null if the callback never ran, and there would be nothing to save.
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(dir + "/every_control_kind.png"));
}

}  // namespace
}  // namespace qor::forms::testing
