/*
 * Turns an operator's actions into Qt key events, clicks and date changes on the form layer's
 * widgets. Callers first find where the input goes, with openEditor(), keyTarget() or topBox(),
 * and then send it. Keys sent with sendKey() are delivered before it returns, while typeQueued()
 * posts one call per character and looks up the focus when each call runs. The click and date
 * functions choose the widget's type from the control's kind and return false for a kind they do
 * not handle.
 */
#include "app/operator_input.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>

#include "forms/browse_grid.h"
#include "forms/controls.h"
#include "forms/date_box.h"
#include "forms/gui.h"

namespace qor::app {

using forms::Control;
using forms::ControlKind;

QString keyText(QKeyCombination key)
{
    const int code = static_cast<int>(key.key());
    const Qt::KeyboardModifiers modifiers = key.keyboardModifiers();
    // Shift is the one modifier that leaves a key its text, so Alt+A gives an empty string.
    if ((modifiers & ~Qt::ShiftModifier) != Qt::NoModifier)
        return {};
    // Qt's letter codes are the capitals: Key_A is 0x41, which gives "a" alone and "A" with Shift.
    if (code >= 0x20 && code < 0x7f)
        return (modifiers & Qt::ShiftModifier) ? QString(QChar(code)) : QString(QChar(code)).toLower();
    switch (code) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return QStringLiteral("\r");
        case Qt::Key_Escape:
            return QString(QChar(0x1b));
        case Qt::Key_Tab:
            return QStringLiteral("\t");
        case Qt::Key_Backspace:
            return QString(QChar(0x08));
        default:
            return {};
    }
}

void sendKey(QWidget* target, int code, Qt::KeyboardModifiers modifiers, const QString& text)
{
    // The press is handled inside sendEvent() and may delete the widget, for instance by closing
    // its window; the guard then turns null and the release is left out.
    QPointer<QWidget> guard(target);
    QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
    QCoreApplication::sendEvent(target, &press);
    if (guard) {
        QKeyEvent release(QEvent::KeyRelease, code, modifiers, text);
        QCoreApplication::sendEvent(target, &release);
    }
}

void sendKey(QWidget* target, QKeyCombination key)
{
    sendKey(target, static_cast<int>(key.key()), key.keyboardModifiers(), keyText(key));
}

void typeQueued(QObject& context, const QString& text, QWidget* window)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Both halves of a surrogate pair go out as one key, and the extra step of i skips the
        // second half. A high surrogate at the very end of the text goes alone.
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size();
        const QString typed = text.mid(i, pair ? 2 : 1);
        if (pair)
            ++i;
        QMetaObject::invokeMethod(
            &context,
            [typed, window = QPointer<QWidget>(window)] {
                QWidget* focus = QApplication::focusWidget();
                if (focus == nullptr && window)
                    focus = window->focusWidget();
                if (focus == nullptr)
                    return;
                const QChar first = typed[0];
                // The code is the capital's, so "a" and "A" both send 0x41 without Shift, and the
                // text carries the case.
                int code = first.toUpper().unicode();
                QString sent = typed;
                if (first == QLatin1Char(' '))
                    code = Qt::Key_Space;
                else if (first == QLatin1Char('\n')) {
                    code = Qt::Key_Return;
                    sent = QStringLiteral("\r");
                }
                sendKey(focus, code, Qt::NoModifier, sent);
            },
            Qt::QueuedConnection);
    }
}

QLineEdit* openEditor(forms::BrowseGrid& grid)
{
    for (QLineEdit* edit : grid.viewport()->findChildren<QLineEdit*>())
        if (edit->isVisible())
            return edit;
    return nullptr;
}

QWidget* keyTarget(const Control& control)
{
    if (control.kind == ControlKind::Browse)
        if (QLineEdit* editor = openEditor(*static_cast<forms::BrowseGrid*>(control.widget)))
            return editor;
    return control.widget;
}

bool takesTyping(ControlKind kind)
{
    switch (kind) {
        case ControlKind::TextBox:
        case ControlKind::NumericBox:
        case ControlKind::MaskedNumericBox:
        case ControlKind::RichEdit:
            return true;
        default:
            return false;
    }
}

QMessageBox* topBox(forms::Gui& gui)
{
    // Searched from the newest box back, passing over entries whose box is gone.
    for (auto it = gui.openBoxes().rbegin(); it != gui.openBoxes().rend(); ++it)
        if (*it)
            return it->data();
    return nullptr;
}

bool clickControl(const Control& control)
{
    switch (control.kind) {
        case ControlKind::Button:
        case ControlKind::CheckBox:
            // True says that the kind matched; Qt ignores a click on a disabled button.
            static_cast<QAbstractButton*>(control.widget)->click();
            return true;
        case ControlKind::Image:
            static_cast<forms::PictureBox*>(control.widget)->click();
            return true;
        default:
            return false;
    }
}

bool pickDate(const Control& control, QDate date)
{
    switch (control.kind) {
        case ControlKind::DatePicker:
            static_cast<forms::DateBox*>(control.widget)->setDate(date);
            return true;
        case ControlKind::MonthCalendar:
            static_cast<QCalendarWidget*>(control.widget)->setSelectedDate(date);
            return true;
        default:
            return false;
    }
}

}  // namespace qor::app
