#include "records/windows/about_window.h"

#include "forms/program.h"
#include "forms/window_definition.h"
#include "output/environment.h"

#include <string>
#include <utility>

namespace qor::forms {

void ABOUTSOFTWARE(Program& p)
{
    if (p.gui.raiseIfOpen("Win_2"))
        return;
    auto w = p.gui.defineWindow(
        {.name = "Win_2", .caption = "About The Software", .col = 0, .row = 0, .width = 500, .height = 350});
    w.image("Image_1", {340, 50, 90, 80}, "QOR_small.gif");
    w.image("Image_2", {350, 170, 80, 60}, "PHOTO2a.jpg");
    w.image("Image_3", {40, 50, 280, 210}, "aboutqor.jpg");
    // A shop whose printers were never set gets its receipts and reports
    // as files only; said here, where an owner looks when paper never comes.
    const output::Environment& environment = p.output.paths().environment();
    int row = 270;
    bool unset = false;
    for (const auto& [device, printouts] : {std::pair{"LPT2", "Receipts"}, std::pair{"LPT1", "Reports"}}) {
        if (environment.get(std::string("QOR_") + device))
            continue;
        unset = true;
        w.label(
            std::string("Label_") + device, {40, row, 440, 17},
            std::string(printouts) + " (" + device + ") are saved as files in printer/" + device + ", not printed.");
        row += 17;
    }
    if (unset)
        w.label("Label_printers", {40, row, 440, 17}, "To print them, set the printer: see \"qortool settings\".");
    w.end();
    p.gui.activate("Win_2");
}

}  // namespace qor::forms
