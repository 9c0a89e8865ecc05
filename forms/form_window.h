// One window of the program and the controls defined on it.
//
// Both kinds are a QMainWindow: the main window carries the menu bar, and
// every window's controls sit on its client area (the central widget) at
// the pixel positions the form gives. Controls are kept in creation order,
// found by name without regard to case.
#pragma once

#include <QMainWindow>
#include <QMargins>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "forms/window_spec.h"

namespace qor::forms {

class Gui;
class BrowseGrid;

enum class ControlKind {
    Label,
    TextBox,
    NumericBox,
    MaskedNumericBox,
    Button,
    CheckBox,
    Image,
    DatePicker,
    MonthCalendar,
    RichEdit,
    Browse,
};

struct Control {
    std::string name;
    ControlKind kind;
    QWidget* widget;  // a child of the window's client area
};

class FormWindow : public QMainWindow {
public:
    FormWindow(Gui& gui, WindowSpec spec);
    ~FormWindow() override;

    const WindowSpec& spec() const { return spec_; }
    const std::string& name() const { return spec_.name; }
    bool isMain() const { return spec_.kind == WindowKind::Main; }
    QWidget* clientArea() const { return client_; }

    Control* findControl(std::string_view name);
    // A name defined before in this window is a programming error.
    void checkNewName(std::string_view name);
    // Adds a control made on the client area (its name checked first).
    Control& addControl(std::string_view name, ControlKind kind, QWidget* widget);
    const std::deque<Control>& controls() const { return controls_; }
    std::vector<BrowseGrid*> browseGrids() const;

    bool defined = false;          // the definition has ended
    bool activated = false;        // shown by "Activate"
    bool released = false;         // destroyed as far as the program is concerned
    std::uint64_t activation = 0;  // which activation shows it (Gui's count)

    // Moves the window so its outer top-left corner is at (col, row).
    void moveOuter(int col, int row);
    // Sizes the window so its outer size (frame included) is width x height.
    void resizeOuter(int width, int height);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Sizes the window again once the window manager's frame is known or
    // changes, as long as the operator has not sized it himself.
    void fitFrame();

    Gui& gui_;
    WindowSpec spec_;
    QWidget* client_;
    std::deque<Control> controls_;
    QMargins fittedFrame_;  // the frame the client size was last fitted to
    QSize fittedClient_;    // the client size set then
};

// Shows `caption` in the title bar of the top-level widget `w`. An empty
// caption leaves the title bar empty: the window system would otherwise be
// given the program's name, so it gets one blank instead (the widget's own
// title stays empty).
void showCaption(QWidget& w, const QString& caption);

}  // namespace qor::forms
