// What a box takes when the operator types, pastes or drops text into it.
//
// Promises:
//  - One-line boxes (text boxes and a grid's in-place editor) hold one
//    line: a line break (CR LF, CR or LF) or a tab typed or pasted becomes
//    one blank, as the box shows it, so none reaches a character field.
//  - Rich edit boxes keep their line breaks.
//  - A character the tables' code page cannot hold (code_page.h) is not
//    taken: a key that types one does nothing, and a paste or drop holding
//    one is refused whole. A grid cell over a numeric field takes what a
//    numeric box takes (numeric_filter.h) and refuses any other key or paste
//    the same way.
//  - A refusal never opens a modal box in the middle of typing: the box
//    keeps what it held and the keyboard, the program beeps, and a hint
//    beside the box (a small window that never takes the keyboard) names
//    the box (by the label beside or above it, or a grid column's header,
//    trimmed) and the character. Every key typed after it is entered.
//  - The hint belongs to its box: it goes when the box goes (a closed grid
//    editor) and after a few seconds; no program code runs for a refusal.
//  - A text box selects its whole text when it first takes the focus other
//    than by a click (its window's activation), and whenever Tab, Back-tab
//    or a shortcut brings the focus, so the first key typed replaces what
//    it opened with, as native edit boxes do. The click that brings the
//    focus selects it too as long as the box holds what the program put
//    there (the operator has not changed it): a Quantity of 1 clicked and
//    typed over becomes what was typed. Once the operator has changed it a
//    click places the caret; the window coming back to the front keeps the
//    caret where it was. Numeric boxes and date boxes do the same.
//  - Text set by the program (control values, captions) comes from the
//    tables' bytes and so always fits; it is shown on one line in a
//    one-line box all the same.
#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>

class QLabel;

namespace qor::forms {

// The one-line box: a text box, or a grid's in-place editor.
class TextBox : public QLineEdit {
public:
    explicit TextBox(QWidget* parent);

    // A grid cell over a numeric field: only what a numeric box keeps.
    void setNumbersOnly(bool on) { numbersOnly_ = on; }
    bool numbersOnly() const { return numbersOnly_; }
    // The text as it stood before the change being validated.
    const QString& heldText() const { return held_; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool numbersOnly_ = false;
    bool focusedBefore_ = false;
    QString held_;
};

// The multi-line box: keeps line breaks, refuses what the code page cannot hold.
class RichEditBox : public QPlainTextEdit {
public:
    explicit RichEditBox(QWidget* parent);

    // True (and the refusal shown) when `text` holds a character the code
    // page cannot hold.
    bool refuses(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
};

// The first click into a one-line box that holds the program's text selects
// it (see above), however the focus reached it. A box calls mousePressed
// after its own handling of the press; every box notes the operator's edits through
// textEdited, and writeControl calls programWrote after it sets a text.
namespace first_click {
void watch(QLineEdit& box);  // connects textEdited
void mousePressed(QLineEdit& box);
void programWrote(QLineEdit& box);
}  // namespace first_click

// How the operator knows a box: the label on its left on the same line,
// else the label just above it (a grid column's header for a grid editor),
// else the control's own name.
QString boxCaption(const QWidget& box);

// Beeps and shows `message` in the refusal hint at `box`.
void showRefusal(QWidget& box, const QString& message);
// The text of the refusal hint showing now, or empty (for the script player).
QString shownRefusal();

// Replaces the whole text of a text box, numeric box, grid editor or rich
// edit box as if the operator had selected it and pasted `text`: the box's
// own rules apply (one line, numbers only, the code page). The script
// player's "type" and "edit".
void typeInto(QWidget* box, const QString& text);

}  // namespace qor::forms
