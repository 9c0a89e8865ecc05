// What a box takes when the operator types, pastes or drops text into it.
//
// Promises:
//  - One-line boxes (text boxes and a grid's in-place editor) hold one
//    line: a line break (CR LF, CR or LF) or a tab typed or pasted becomes
//    one blank, as the box shows it, so none reaches a character field.
//  - Rich edit boxes keep their line breaks.
//  - A character the tables' code page cannot hold (code_page.h) is not
//    taken: a key that types one does nothing, and a paste or drop holding
//    one is refused whole. Either way the box keeps what it held and a
//    message box names the box (by the label beside or above it) and the
//    character; nothing reaches a field.
//  - Text set by the program (control values, captions) comes from the
//    tables' bytes and so always fits; it is shown on one line in a
//    one-line box all the same.
#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <optional>
#include <string>

namespace qor::forms {

class Gui;

// The one-line box: a text box, or a grid's in-place editor.
class TextBox : public QLineEdit {
public:
    // `windowName` is the window the box belongs to, for the message.
    TextBox(QWidget* parent, Gui& gui, std::string windowName);

    // Records a character the box refused; reported once the event that
    // brought it has been handled.
    void refuse(const QString& character) { refused_ = character; }
    // Shows the message for a refused character, if one is pending.
    void reportRefusal();

protected:
    bool event(QEvent* event) override;

private:
    Gui& gui_;
    std::string windowName_;
    std::optional<QString> refused_;
};

// The multi-line box: keeps line breaks, refuses what the code page cannot hold.
class RichEditBox : public QPlainTextEdit {
public:
    RichEditBox(QWidget* parent, Gui& gui, std::string windowName);

    // True (and the refusal recorded) when `text` holds a character the
    // code page cannot hold.
    bool refuses(const QString& text);
    void reportRefusal();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    Gui& gui_;
    std::string windowName_;
    std::optional<QString> refused_;
};

// Replaces the whole text of a text box, numeric box, grid editor or rich
// edit box as if the operator had selected it and pasted `text`: the box's
// own rules apply (one line, numbers only, the code page), and a refusal is
// reported before this returns. The script player's "type" and "edit".
void typeInto(QWidget* box, const QString& text);

}  // namespace qor::forms
