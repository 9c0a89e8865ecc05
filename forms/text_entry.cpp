#include "forms/text_entry.h"

#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QValidator>
#include <limits>

#include "forms/code_page.h"
#include "forms/form_window.h"
#include "forms/gui.h"

namespace qor::forms {

namespace {

// Keeps a one-line box on one line and within the code page. A validator
// sees every change the operator makes (keys, paste, drop, input method)
// before the box takes it, and may change it or turn it down whole.
class OneLineRule : public QValidator {
public:
    explicit OneLineRule(TextBox& box) : QValidator(&box), box_(box) {}

    State validate(QString& text, int& caret) const override
    {
        if (const std::optional<QString> unheld = firstUnheldCharacter(text)) {
            box_.refuse(*unheld);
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
        return Acceptable;
    }

private:
    TextBox& box_;
};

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

// How the operator knows the box: the label on its left on the same line,
// else the label just above it, else the control's own name.
QString boxCaption(const QWidget& box)
{
    const QVariant given = box.property("qorBoxCaption");
    if (given.isValid())
        return given.toString();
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
    return toQt(withoutColon(fromQt(label->text())));
}

void reportRefused(Gui& gui, const std::string& windowName, const QWidget& box, const QString& character)
{
    const QString message =
        QStringLiteral(
            "The box \"%1\" cannot hold the character \"%2\": the tables keep only the characters of the "
            "Windows-1252 code page. Nothing was entered.")
            .arg(boxCaption(box), character);
    gui.runAction(Action([&gui, message] { gui.messageBoxQt(message, "", BoxIcon::Information, false); }), windowName,
                  windowName + "." + box.objectName().toStdString());
}

}  // namespace

// ------------------------------------------------------------------ text box

TextBox::TextBox(QWidget* parent, Gui& gui, std::string windowName)
    : QLineEdit(parent), gui_(gui), windowName_(std::move(windowName))
{
    setMaxLength(255);
    setValidator(new OneLineRule(*this));
}

void TextBox::reportRefusal()
{
    if (!refused_)
        return;
    const QString character = *refused_;
    refused_.reset();
    reportRefused(gui_, windowName_, *this, character);
}

bool TextBox::event(QEvent* event)
{
    const QPointer<TextBox> alive(this);  // the event may delete the box (a closed grid editor)
    const bool handled = QLineEdit::event(event);
    // The box has undone the change by now; the message comes after it.
    if (alive)
        reportRefusal();
    return handled;
}

// ------------------------------------------------------------- rich edit box

RichEditBox::RichEditBox(QWidget* parent, Gui& gui, std::string windowName)
    : QPlainTextEdit(parent), gui_(gui), windowName_(std::move(windowName))
{
}

bool RichEditBox::refuses(const QString& text)
{
    if (const std::optional<QString> unheld = firstUnheldCharacter(text)) {
        refused_ = *unheld;
        return true;
    }
    return false;
}

void RichEditBox::reportRefusal()
{
    if (!refused_)
        return;
    const QString character = *refused_;
    refused_.reset();
    reportRefused(gui_, windowName_, *this, character);
}

bool RichEditBox::event(QEvent* event)
{
    const QPointer<RichEditBox> alive(this);
    const bool handled = QPlainTextEdit::event(event);
    if (alive)
        reportRefusal();
    return handled;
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
    if (auto* rich = qobject_cast<QPlainTextEdit*>(box)) {
        rich->setFocus();
        auto* own = dynamic_cast<RichEditBox*>(rich);
        if (own != nullptr && own->refuses(text)) {
            own->reportRefusal();
            return;
        }
        rich->selectAll();
        rich->insertPlainText(text);
        return;
    }
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        line->setFocus();
        line->selectAll();
        line->insert(text);
        if (auto* own = dynamic_cast<TextBox*>(line))
            own->reportRefusal();
    }
}

}  // namespace qor::forms
