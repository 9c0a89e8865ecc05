// An operator's hands, for the script player and the monkey: keys pressed
// and typed, buttons clicked, dates picked, message boxes found, as the
// window system would deliver them. Everything goes through Qt's event
// delivery (so through the form layer's one dispatcher); nothing here calls
// an operation directly.
//
// Promises:
//  - A key is a press and its release on one widget; the release is not
//    sent when the press destroyed the widget.
//  - Keys typed with typeQueued are queued one by one behind whatever the
//    program already posted, as a fast typist's keys wait in the window
//    system's queue, and each goes to whatever has the keyboard when its
//    turn comes (a box that pops up meanwhile takes the keys after it).
//  - Nothing here throws; a control of the wrong kind is reported by the
//    return value, for the caller to say what it expected.
#pragma once

#include <QDate>
#include <QKeyCombination>
#include <QString>

class QLineEdit;
class QMessageBox;
class QObject;
class QWidget;

namespace qor::forms {
class BrowseGrid;
class Gui;
struct Control;
enum class ControlKind;
}  // namespace qor::forms

namespace qor::app {

// The text a key carries as the window system reports it: a printable
// character (upper case only with Shift), CR for Return and Enter, ESC,
// TAB, BS; nothing for other keys or with Control, Alt or Meta held.
QString keyText(QKeyCombination key);

// A press and release of `code` carrying `text`.
void sendKey(QWidget* target, int code, Qt::KeyboardModifiers modifiers, const QString& text);
// A press and release of `key`, carrying keyText(key).
void sendKey(QWidget* target, QKeyCombination key);

// Queues `text` key by key with `context` (a key queued after `context` is
// gone is never sent). Each key goes to the widget with the keyboard focus,
// or, with no active window (a box just closed), to the focus of `window`
// when it is given and still there. A blank is the space bar, a line break
// is Return; a character outside the Basic Multilingual Plane is one key.
void typeQueued(QObject& context, const QString& text, QWidget* window = nullptr);

// The in-place editor open in `grid`, or null when none is.
QLineEdit* openEditor(forms::BrowseGrid& grid);
// Where a key pressed at `control` goes: a grid's open in-place editor, or
// the control itself.
QWidget* keyTarget(const forms::Control& control);
// Whether the operator types text into a control of this kind (text,
// numeric and rich edit boxes).
bool takesTyping(forms::ControlKind kind);

// The message box on top (the latest still open), or null.
QMessageBox* topBox(forms::Gui& gui);

// Clicks a button, check box or picture; false for any other control.
bool clickControl(const forms::Control& control);

// Sets a date picker's or month calendar's date as picked; false for any
// other control.
bool pickDate(const forms::Control& control, QDate date);

}  // namespace qor::app
