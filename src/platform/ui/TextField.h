#pragma once

#include "TextFieldDelegate.h"
#include "platform/WeakDelegate.h"

#include <QClipboard>
#include <QColor>
#include <QLineEdit>
#include <QPointer>
#include <QString>

class QAbstractButton;

// The phone's text field on a line edit: no frame, a placeholder, a clear button, hidden entry that can
// be switched at any time, and keyboard-type hints for input methods.
//
// Editing is Qt keyboard focus in the window, with the phone's rules on top:
// - it begins on a tap (press, then release inside the field), never on the press alone, and only when
//   the delegate's shouldBeginEditing agrees; becomeFirstResponder() begins it from code;
// - it ends on resignFirstResponder(), endEditing(view), or when another widget of the window takes
//   the focus or the field is hidden (its screen left); a press on another field keeps it until that
//   field's release moves it there. Switching or minimising windows ends nothing. The return key only
//   asks shouldReturn.
// - While a field edits, its window's Keyboard shows the input and accessory views and posts the
//   keyboard notifications (see Keyboard).
//
// Every edit the user makes (typing, input-method commits, paste, cut, backspace, delete, word and
// line deletes) first asks the delegate's shouldChangeCharacters; an accepted one is applied, cut to
// maxLength, and reported by editingChanged() and TextDidChangeNotification. Undo, redo, drag and drop
// and the context menu are off, so no edit goes round the delegate. setText() sets the text as it is,
// asks nobody and reports nothing.
class TextField : public QLineEdit
{
    Q_OBJECT
public:
    enum class ClearButtonMode { Never, WhileEditing, Always };
    Q_ENUM(ClearButtonMode)
    enum class KeyboardType { Default, NumberPad, NumbersAndPunctuation, EmailAddress };
    Q_ENUM(KeyboardType)

    // Posted on the NotificationCenter after each applied user edit; object: the field (a QObject*).
    static inline const QString TextDidChangeNotification = QStringLiteral("TextFieldTextDidChangeNotification");

    explicit TextField(QWidget* parent = nullptr);
    ~TextField() override;

    void setDelegate(TextFieldDelegate* delegate) { m_delegate.reset(delegate); }
    TextFieldDelegate* delegate() const { return m_delegate.get(); }

    void setTextColor(const QColor& color);
    QColor textColor() const;

    // User edits keep at most this many UTF-16 units; 0 (the default) means no limit. Replaces the line
    // edit's own limit, which would also cut setText().
    void setMaxLength(int length);
    int maxLength() const { return m_maxLength; }

    void setClearButtonMode(ClearButtonMode mode);
    ClearButtonMode clearButtonMode() const { return m_clearButtonMode; }
    // Shown only while the mode allows it and there is text; object name "clearButton".
    QAbstractButton* clearButton() const;

    // Shown in the keyboard band while this field edits (a picker instead of a keyboard); owned.
    void setInputView(QWidget* view);
    QWidget* inputView() const { return m_inputView; }
    // Shown on top of the keyboard band while this field edits, at its own height; owned.
    void setInputAccessoryView(QWidget* view);
    QWidget* inputAccessoryView() const { return m_accessoryView; }

    // Keeps the text, the cursor and editing.
    void setSecureTextEntry(bool secure);
    bool isSecureTextEntry() const { return echoMode() != QLineEdit::Normal; }

    // Hints for input methods only; nothing is filtered by it.
    void setKeyboardType(KeyboardType type);
    KeyboardType keyboardType() const { return m_keyboardType; }

    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;
    // Ends editing of the field that edits inside view (view itself or below it), if any.
    static bool endEditing(QWidget* view);

Q_SIGNALS:
    // After each applied user edit.
    void editingChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class Keyboard;

    // Runs the edit past the delegate and applies it; true when the text changed.
    bool applyUserEdit(int start, int length, const QString& replacement);
    void paste(QClipboard::Mode mode);
    // The span a deletion takes: the selection, else from the cursor to the boundary in that direction.
    QPair<int, int> deletionSpan(bool backward, bool words) const;
    void applyKeyByDiff(QKeyEvent* event);
    void clearButtonClicked();
    void updateClearButton();
    void applyInputHints();
    // Gives the focus back to the field that edits, or drops it, after a press that began nothing.
    void handFocusBack();
    // Called by the Keyboard.
    void editingBegan();
    void editingEnded();

    WeakDelegate<TextFieldDelegate> m_delegate;
    int m_maxLength = 0;
    ClearButtonMode m_clearButtonMode = ClearButtonMode::Never;
    KeyboardType m_keyboardType = KeyboardType::Default;
    QAbstractButton* m_clearButton = nullptr;
    QPointer<QWidget> m_inputView;
    QPointer<QWidget> m_accessoryView;
    bool m_pressed = false;
};
