/*
 * Shows a fixed 500 by 350 window with three pictures; if raiseIfOpen reports Win_2 as open, it
 * returns before defining the window a second time.
 */
#include "forms/about_window.h"

#include "forms/program.h"
#include "forms/window_definition.h"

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
    w.end();
    p.gui.activate("Win_2");
}

}  // namespace qor::forms
