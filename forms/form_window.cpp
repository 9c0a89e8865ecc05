#include "forms/form_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QWindow>

#include "core/error.h"
#include "core/names.h"
#include "forms/browse_grid.h"
#include "forms/code_page.h"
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
    showCaption(*this, toQt(spec_.caption));
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The focused control shows its focus mark from the start, not only
    // once Tab has been pressed.
    setAttribute(Qt::WA_KeyboardFocusChange);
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
    fittedFrame_ = frame;
    fittedClient_ =
        QSize(std::max(1, width - frame.left() - frame.right()), std::max(1, height - frame.top() - frame.bottom()));
    resize(fittedClient_);
}

void FormWindow::fitFrame()
{
    if (!isVisible() || windowHandle() == nullptr || (windowState() & ~Qt::WindowActive) != Qt::WindowNoState)
        return;
    if (windowHandle()->frameMargins() == fittedFrame_ || size() != fittedClient_)
        return;
    resizeOuter(spec_.width, spec_.height);
}

namespace {

// Gives the window system one blank as the title of a window whose own
// title is empty, each time it is shown: by then its window exists, and it
// is not yet on the screen.
class BlankTitle : public QObject {
public:
    explicit BlankTitle(QWidget& w) : QObject(&w) { w.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* w = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && w->windowTitle().isEmpty() && w->windowHandle() != nullptr)
            w->windowHandle()->setTitle(QStringLiteral(" "));
        return false;
    }
};

}  // namespace

void showCaption(QWidget& w, const QString& caption)
{
    w.setWindowTitle(caption);
    if (caption.isEmpty() && QGuiApplication::platformName() != QLatin1String("offscreen"))
        new BlankTitle(w);  // owned by w
}

void FormWindow::closeEvent(QCloseEvent* event)
{
    // The close box releases the window like "release" does; the widget
    // itself is destroyed by the Gui, never by Qt.
    event->ignore();
    gui_.closeBoxPressed(*this);
}

bool FormWindow::event(QEvent* event)
{
    const bool handled = QMainWindow::event(event);
    // The window manager tells the frame's size only once it has framed the
    // window, some time after it is shown; the window hears of it as a move
    // or resize. Then the client area is shrunk so the outer size is the one
    // asked for; the frame's top-left corner stays where it was put.
    switch (event->type()) {
        case QEvent::WindowActivate:
            setAttribute(Qt::WA_KeyboardFocusChange);
            fitFrame();
            break;
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
            fitFrame();
            break;
        default:
            break;
    }
    return handled;
}

}  // namespace qor::forms
