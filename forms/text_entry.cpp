#include "forms/text_entry.h"

#include <QApplication>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QToolTip>
#include <QValidator>
#include <algorithm>
#include <limits>
#include <optional>

#include "forms/code_page.h"
#include "forms/date_box.h"
#include "forms/form_window.h"
#include "forms/numeric_filter.h"

namespace qor::forms {

namespace {

// The hint window: a tool tip window of the box's own, which the window
// manager never gives the keyboard to.
constexpr int kHintMilliseconds = 6000;
constexpr const char* kHintName = "qorRefusalHint";
constexpr int kHintWidth = 440;  // pixels, before the hint wraps

// The control `box` is, or lies inside (a grid's editor).
const Control* controlOf(const FormWindow& window, const QWidget* box)
{
    for (const Control& c : window.controls())
        if (c.widget == box || c.widget->isAncestorOf(box))
            return &c;
    return nullptr;
}

std::string withoutColon(std::string caption)
{
    while (!caption.empty() && (caption.back() == ':' || caption.back() == ' '))
        caption.pop_back();
    return caption;
}

}  // namespace

QString boxCaption(const QWidget& box)
{
    const QVariant given = box.property("qorBoxCaption");
    if (given.isValid())
        return given.toString().trimmed();
    const auto* window = dynamic_cast<const FormWindow*>(box.window());
    if (window == nullptr)
        return box.objectName();
    const Control* self = controlOf(*window, &box);
    if (self == nullptr)
        return box.objectName();
    const QRect place = self->widget->geometry();
    const QLabel* beside = nullptr;
    const QLabel* above = nullptr;
    int besideGap = std::numeric_limits<int>::max();
    int aboveGap = std::numeric_limits<int>::max();
    for (const Control& c : window->controls()) {
        if (c.kind != ControlKind::Label)
            continue;
        const QRect label = c.widget->geometry();
        const bool sameLine = label.top() <= place.center().y() && label.bottom() >= place.top();
        if (sameLine && label.left() < place.left() && place.left() - label.left() < besideGap) {
            besideGap = place.left() - label.left();
            beside = static_cast<const QLabel*>(c.widget);
        }
        const bool overlapping = label.left() <= place.right() && label.right() >= place.left();
        const int gap = place.top() - label.bottom();
        if (overlapping && gap >= 0 && gap < 40 && gap < aboveGap) {
            aboveGap = gap;
            above = static_cast<const QLabel*>(c.widget);
        }
    }
    const QLabel* label = beside != nullptr ? beside : above;
    if (label == nullptr)
        return toQt(self->name);
    return toQt(withoutColon(fromQt(label->text()))).trimmed();
}

namespace {

QString unheldMessage(const QWidget& box, const QString& character)
{
    return QStringLiteral(
               "The box \"%1\" cannot hold the character \"%2\": the tables keep only the characters of the "
               "Windows-1252 code page. It was not entered.")
        .arg(boxCaption(box), character);
}

QString notNumberMessage(const QWidget& box, QChar character)
{
    return QStringLiteral("The box \"%1\" takes only a number: \"%2\" was not entered.")
        .arg(boxCaption(box), QString(character));
}

// The first character of `text` that a numeric box would not keep, if any.
std::optional<QChar> firstNotNumeric(const QString& text)
{
    const std::string typed = fromQt(text);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const std::size_t now = filterNumericInput(std::string_view(typed).substr(0, i + 1), 0).text.size();
        if (now == kept)
            return text[static_cast<qsizetype>(i)];
        kept = now;
    }
    return std::nullopt;
}

// Keeps a one-line box on one line, within the code page and, for a
// numeric cell, to a number. A validator sees every change the operator
// makes (keys, paste, drop, input method) before the box takes it, and may
// change it or turn it down whole.
class OneLineRule : public QValidator {
public:
    explicit OneLineRule(TextBox& box) : QValidator(&box), box_(box) {}

    State validate(QString& text, int& caret) const override
    {
        if (const std::optional<QString> unheld = firstUnheldCharacter(text)) {
            showRefusal(box_, unheldMessage(box_, *unheld));
            return Invalid;
        }
        const qsizetype pair = text.indexOf(QStringLiteral("\r\n"));
        if (pair >= 0) {
            // CR LF is one line break: one blank, the caret moved back with it.
            for (qsizetype at = pair; at >= 0; at = text.indexOf(QStringLiteral("\r\n"), at)) {
                text.remove(at, 1);
                if (caret > at)
                    --caret;
            }
        }
        for (QChar& c : text)
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
                c = QLatin1Char(' ');
        if (box_.numbersOnly()) {
            // What the box held already (set by the program) stays as it is.
            const std::optional<QChar> refused = firstNotNumeric(text);
            if (refused && !firstNotNumeric(box_.heldText())) {
                showRefusal(box_, notNumberMessage(box_, *refused));
                return Invalid;
            }
        }
        return Acceptable;
    }

private:
    TextBox& box_;
};

// The hint beside a box. A child of the box, so it goes with it. It never
// takes the mouse: a click on it goes to what lies beneath (a grid row
// below a cell being edited), the window system letting it through or the
// hint handing it on as it goes, and the first press anywhere but its box
// hides it. It stays inside its box's window: below the box when there is
// room, else above it, never wider than the window.
class RefusalHint : public QLabel {
public:
    explicit RefusalHint(QWidget& box)
        : QLabel(&box, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput), box_(box), timer_(this)
    {
        setObjectName(QString::fromLatin1(kHintName));
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
        setWordWrap(true);
        setMargin(4);
        setFrameShape(QFrame::Box);
        setPalette(QToolTip::palette());
        setAutoFillBackground(true);
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, &QWidget::hide);
    }

    void showAt(const QString& message)
    {
        setText(message);
        const QWidget& window = *box_.window();
        const QRect bounds(window.mapToGlobal(QPoint(0, 0)), window.size());
        // As wide as the text up to a readable line, then wrapped, and
        // never wider than the window.
        const int wide = std::min({kHintWidth, fontMetrics().horizontalAdvance(message) + 2 * margin() + 4,
                                   std::max(bounds.width() - 4, 40)});
        const int high = heightForWidth(wide);
        resize(wide, high);
        const QPoint at = box_.mapToGlobal(QPoint(0, 0));
        int x = std::clamp(at.x(), bounds.left() + 2, std::max(bounds.right() - wide - 1, bounds.left() + 2));
        int y = at.y() + box_.height() + 2;
        if (y + high > bounds.bottom())
            y = at.y() - high - 2;  // no room below: above the box
        y = std::clamp(y, bounds.top() + 2, std::max(bounds.bottom() - high - 1, bounds.top() + 2));
        move(x, y);
        show();
        raise();
        qApp->installEventFilter(this);
        timer_.start(kHintMilliseconds);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress && isVisible()) {
            // Seen once as the window's and then as the widget's: the widget
            // pressed tells whether it was the hint's own box.
            const auto* pressed = qobject_cast<QWidget*>(watched);
            if (pressed != nullptr && pressed != &box_ && !box_.isAncestorOf(pressed))
                hide();
        }
        return false;
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // A window system that gave the press to the hint after all: the
        // hint goes, and the click is handed to the widget beneath it.
        const QPointF global = event->globalPosition();
        hide();
        QWidget* beneath = QApplication::widgetAt(global.toPoint());
        if (beneath == nullptr || beneath == this)
            return;
        QPointer<QWidget> guard(beneath);
        const QPointF local = beneath->mapFromGlobal(global);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, event->button(), event->buttons(),
                          event->modifiers());
        press.setTimestamp(event->timestamp());
        QCoreApplication::sendEvent(beneath, &press);
        if (guard) {
            QMouseEvent release(QEvent::MouseButtonRelease, local, global, event->button(), Qt::NoButton,
                                event->modifiers());
            release.setTimestamp(event->timestamp());
            QCoreApplication::sendEvent(beneath, &release);
        }
    }
    void hideEvent(QHideEvent* event) override
    {
        qApp->removeEventFilter(this);
        QLabel::hideEvent(event);
    }

private:
    QWidget& box_;
    QTimer timer_;
};

}  // namespace

void showRefusal(QWidget& box, const QString& message)
{
    QApplication::beep();
    // One hint on the screen at a time: the newest refusal's.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String(kHintName) && top->parentWidget() != &box)
            top->hide();
    auto* hint = box.findChild<RefusalHint*>(QString::fromLatin1(kHintName), Qt::FindDirectChildrenOnly);
    if (hint == nullptr)
        hint = new RefusalHint(box);
    hint->showAt(message);
}

QString shownRefusal()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String(kHintName) && top->isVisible())
            return static_cast<QLabel*>(top)->text();
    return {};
}

// ------------------------------------------------------------ first click

namespace first_click {

namespace {
constexpr const char* kChanged = "qorOperatorChanged";  // the operator has changed the text
constexpr const char* kClicked = "qorOperatorClicked";  // the operator has clicked into it
}  // namespace

void watch(QLineEdit& box)
{
    QObject::connect(&box, &QLineEdit::textEdited, &box, [&box] { box.setProperty(kChanged, true); });
}

void mousePressed(QLineEdit& box)
{
    // The first press into the program's text selects it, whether the focus
    // came with the press or the window's activation gave it first (the
    // window system may deliver either first); later presses put the caret
    // where they land.
    if (!box.property(kClicked).toBool() && !box.property(kChanged).toBool())
        box.selectAll();
    box.setProperty(kClicked, true);
}

void programWrote(QLineEdit& box)
{
    box.setProperty(kChanged, false);
    box.setProperty(kClicked, false);
}

}  // namespace first_click

// ------------------------------------------------------------------ text box

TextBox::TextBox(QWidget* parent) : QLineEdit(parent)
{
    setMaxLength(255);
    setValidator(new OneLineRule(*this));
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { held_ = text; });
    first_click::watch(*this);
}

void TextBox::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    first_click::mousePressed(*this);
}

void TextBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    const bool first = !focusedBefore_;
    focusedBefore_ = true;
    // Tab, Back-tab and a shortcut always select; the first focus the box
    // takes (its window's activation, whenever the window system delivers
    // it) selects too, unless a click put the caret somewhere. Later, the
    // window coming back to the front keeps the caret where it was.
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason ||
        (first && reason != Qt::MouseFocusReason))
        selectAll();
}

// ------------------------------------------------------------- rich edit box

RichEditBox::RichEditBox(QWidget* parent) : QPlainTextEdit(parent) {}

bool RichEditBox::refuses(const QString& text)
{
    if (const std::optional<QString> unheld = firstUnheldCharacter(text)) {
        showRefusal(*this, unheldMessage(*this, *unheld));
        return true;
    }
    return false;
}

void RichEditBox::keyPressEvent(QKeyEvent* event)
{
    if (refuses(event->text())) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void RichEditBox::inputMethodEvent(QInputMethodEvent* event)
{
    if (refuses(event->commitString())) {
        event->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void RichEditBox::insertFromMimeData(const QMimeData* source)
{
    if (source != nullptr && source->hasText() && refuses(source->text()))
        return;
    QPlainTextEdit::insertFromMimeData(source);
}

// ---------------------------------------------------------------- as typed

void typeInto(QWidget* box, const QString& text)
{
    if (auto* date = dynamic_cast<DateBox*>(box)) {
        date->typeText(text);
        return;
    }
    if (auto* rich = qobject_cast<QPlainTextEdit*>(box)) {
        rich->setFocus();
        auto* own = dynamic_cast<RichEditBox*>(rich);
        if (own != nullptr && own->refuses(text))
            return;
        rich->selectAll();
        rich->insertPlainText(text);
        return;
    }
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        line->setFocus();
        line->selectAll();
        line->insert(text);
    }
}

}  // namespace qor::forms
