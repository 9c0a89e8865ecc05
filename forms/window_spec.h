// The words a form definition is written in: a window's kind, name, caption,
// outer position and size, and each control's place and font.
//
// Positions and sizes are pixels. A window's col/row is the screen position
// of its outer top-left corner and width/height its outer size, frame and
// title bar included; a control's col/row is measured from the top-left
// corner of its window's client area.
#pragma once

#include <string>
#include <vector>

#include "forms/action.h"

namespace qor::forms {

enum class WindowKind {
    Main,      // the one window whose release ends the program
    Standard,  // every other window
};

struct WindowSpec {
    std::string name = {};
    std::string caption = {};
    int col = 0;
    int row = 0;
    int width = 0;
    int height = 0;
    WindowKind kind = WindowKind::Standard;
    std::string icon = {};    // picture file of the window icon (main window)
    Action init = {};         // runs once when activated, after it is shown
    bool helpButton = false;  // "?" in the title bar instead of minimise/maximise
};

// A control's place. A width or height of 0 takes the kind's default
// (buttons and check boxes 100 x 28; a month calendar its own size).
struct Box {
    int col = 0;
    int row = 0;
    int width = 0;
    int height = 0;
};

enum class Align { Left, Right, Center };

// Font and text alignment. Every control names the font "Arial".
struct Style {
    int size = 9;
    bool bold = false;
    bool red = false;  // font colour {255, 0, 0}
    Align align = Align::Left;
};

// A browse grid over a work area. The three lists may differ in length: a
// header without a width gets width 0, widths past the last header are
// ignored, and columns past the last field stay empty. A field is
// "alias->field" or a bare field name of the grid's work area.
struct BrowseSpec {
    std::vector<std::string> headers = {};
    std::vector<int> widths = {};
    std::vector<std::string> fields = {};
    std::string workArea = {};  // alias ("PRODUCTS", any case) or area number ("4")
    int value = 0;              // record number highlighted at first; 0: none
    Action onDoubleClick = {};
    bool lock = false;
    bool allowEdit = false;
    bool allowAppend = false;
    bool allowDelete = false;
};

// One item of a main-menu drop-down.
struct MenuItem {
    std::string caption = {};
    Action action = {};
};

}  // namespace qor::forms
