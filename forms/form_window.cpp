#include "forms/form_window.h"

#include <QCloseEvent>
#include <QTimer>
#include <QWindow>

#include "core/error.h"
#include "core/names.h"
#include "forms/browse_grid.h"
#include "forms/gui.h"

namespace qor::forms {

namespace {

Qt::WindowFlags flagsFor(const WindowSpec& spec)
{
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (spec.helpButton)
        flags |= Qt::WindowContextHelpButtonHint;
    else
        flags |= Qt::WindowMinMaxButtonsHint;
    return flags | Qt::CustomizeWindowHint;
}

}  // namespace

FormWindow::FormWindow(Gui& gui, WindowSpec spec)
    : QMainWindow(nullptr, flagsFor(spec)), gui_(gui), spec_(std::move(spec)), client_(new QWidget(this))
{
    setCentralWidget(client_);
    setWindowTitle(QString::fromLatin1(spec_.caption.data(), static_cast<qsizetype>(spec_.caption.size())));
    setAttribute(Qt::WA_DeleteOnClose, false);
    resizeOuter(spec_.width, spec_.height);
    moveOuter(spec_.col, spec_.row);
}

FormWindow::~FormWindow() = default;

Control* FormWindow::findControl(std::string_view name)
{
    for (Control& c : controls_)
        if (sameName(c.name, name))
            return &c;
    return nullptr;
}

void FormWindow::checkNewName(std::string_view name)
{
    if (findControl(name) != nullptr)
        throw RuntimeError::verbatim("Control: " + std::string(name) + " Of " + spec_.name +
                                     " Already defined. Program Terminated");
}

Control& FormWindow::addControl(std::string_view name, ControlKind kind, QWidget* widget)
{
    widget->setObjectName(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    controls_.push_back(Control{std::string(name), kind, widget});
    return controls_.back();
}

std::vector<BrowseGrid*> FormWindow::browseGrids() const
{
    std::vector<BrowseGrid*> grids;
    for (const Control& c : controls_)
        if (c.kind == ControlKind::Browse)
            grids.push_back(static_cast<BrowseGrid*>(c.widget));
    return grids;
}

void FormWindow::moveOuter(int col, int row)
{
    // A top-level widget's position is that of its frame.
    move(col, row);
}

void FormWindow::resizeOuter(int width, int height)
{
    QMargins frame;
    if (windowHandle() != nullptr)
        frame = windowHandle()->frameMargins();
    resize(std::max(1, width - frame.left() - frame.right()), std::max(1, height - frame.top() - frame.bottom()));
}

void FormWindow::closeEvent(QCloseEvent* event)
{
    // The close box releases the window like "release" does; the widget
    // itself is destroyed by the Gui, never by Qt.
    event->ignore();
    gui_.closeBoxPressed(*this);
}

void FormWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (frameFixed_)
        return;
    frameFixed_ = true;
    // The window manager tells the frame's size only once the window is up;
    // then the client area is shrunk so the outer size is the one asked for.
    QTimer::singleShot(0, this, [this] {
        const QPoint outer = frameGeometry().topLeft();
        resizeOuter(spec_.width, spec_.height);
        move(outer);
    });
}

}  // namespace qor::forms
