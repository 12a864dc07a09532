/*
 * This is a one-line text field built on QLineEdit, where editing means being Keyboard's first
 * responder, and every user change passes through applyUserEdit. That method clamps the range,
 * asks the delegate, applies the length limit, sets the text and emits the change signal and
 * notification. Typed keys, paste, cut, deletions, input method commits and any other key that
 * changes the text, turned into an edit by diffing, all end up there. Focus and editing are kept
 * apart: a press gives focus, a left release inside begins editing, and focus that led to no
 * editing goes back through handFocusBack.
 */
#include "TextField.h"

#include "Keyboard.h"
#include "SystemFont.h"
#include "platform/NotificationCenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTextLayout>

#include <limits>

namespace {

constexpr int kClearButtonSize = 19;
// The clear button is 19 px square with 6 px on each side, so showing it reserves 31 px on the
// right.
constexpr int kClearButtonMargin = 6;
const QColor kPlaceholderColor(199, 199, 205);
const QColor kDisabledTextColor(170, 170, 170);

// A grey disc with a white cross.
class ClearButton final : public QAbstractButton
{
public:
    explicit ClearButton(QWidget* parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("clearButton"));
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The disc is inset by 1 px so its antialiased edge is not clipped.
        const QRectF disc = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.setPen(Qt::NoPen);
        // The disc darkens while the button is held down.
        painter.setBrush(isDown() ? QColor(120, 120, 125) : QColor(180, 180, 185));
        painter.drawEllipse(disc);
        painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
        // The cross takes up the middle 36% of the disc in each direction.
        const QRectF cross
            = disc.adjusted(disc.width() * 0.32, disc.height() * 0.32, -disc.width() * 0.32, -disc.height() * 0.32);
        painter.drawLine(cross.topLeft(), cross.bottomRight());
        painter.drawLine(cross.topRight(), cross.bottomLeft());
    }
};

bool isTypedText(const QKeyEvent* event)
{
    const QString text = event->text();
    // Printable text with no Control, Alt or Meta counts as typed. "a" and Shift+"A" count; Ctrl+A
    // does not.
    return !text.isEmpty() && text.at(0).isPrint()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

TextField::TextField(QWidget* parent)
    : QLineEdit(parent)
{
    setFrame(false);
    setFont(SystemFont::ofSize(17));
    // Focus comes with a press, but editing waits for the release (see mouseReleaseEvent).
    setFocusPolicy(Qt::ClickFocus);
    setDragEnabled(false);
    setAcceptDrops(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    // The line edit's own limit is lifted. m_maxLength is applied in applyUserEdit instead, where
    // it trims only insertions.
    QLineEdit::setMaxLength(std::numeric_limits<int>::max());

    QPalette palette = this->palette();
    // The transparent base lets the parent's background show through the field.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Disabled, QPalette::Text, kDisabledTextColor);
    palette.setColor(QPalette::PlaceholderText, kPlaceholderColor);
    setPalette(palette);

    m_clearButton = new ClearButton(this);
    m_clearButton->hide();
    connect(m_clearButton, &QAbstractButton::clicked, this, &TextField::clearButtonClicked);
    // The press on the button gave this field the focus; without editing it goes back.
    connect(m_clearButton, &QAbstractButton::released, this, [this] {
        if (!isFirstResponder())
            handFocusBack();
    });
    // Text set from code also updates the clear button.
    connect(this, &QLineEdit::textChanged, this, &TextField::updateClearButton);
}

TextField::~TextField()
{
    // Keyboard is told to forget the field before it is destroyed.
    if (Keyboard* keyboard = Keyboard::existing(this))
        keyboard->forget(this);
    // The field owns both views; they are also its children while set.
    delete m_inputView;
    delete m_accessoryView;
}

void TextField::setTextColor(const QColor& color)
{
    QPalette palette = this->palette();
    // Only the active and inactive text colours change, so a disabled field keeps
    // kDisabledTextColor.
    palette.setColor(QPalette::Active, QPalette::Text, color);
    palette.setColor(QPalette::Inactive, QPalette::Text, color);
    setPalette(palette);
}

QColor TextField::textColor() const
{
    return palette().color(QPalette::Active, QPalette::Text);
}

void TextField::setMaxLength(int length)
{
    // Zero or a negative value means no limit, because applyUserEdit checks m_maxLength > 0.
    m_maxLength = qMax(0, length);
}

void TextField::setClearButtonMode(ClearButtonMode mode)
{
    m_clearButtonMode = mode;
    updateClearButton();
}

QAbstractButton* TextField::clearButton() const
{
    return m_clearButton;
}

void TextField::setInputView(QWidget* view)
{
    // The same view passed again is left as it is; otherwise the delete below would destroy the
    // view being set.
    if (view == m_inputView)
        return;
    // The previous view is deleted. The new one becomes owned, hidden and reparented until
    // Keyboard shows it.
    delete m_inputView;
    m_inputView = view;
    if (view) {
        view->hide();
        view->setParent(this);
    }
    // A keyboard that is already running reloads, so the change shows during editing.
    if (Keyboard* keyboard = Keyboard::existing(this))
        keyboard->reloadViews(this);
}

void TextField::setInputAccessoryView(QWidget* view)
{
    if (view == m_accessoryView)
        return;
    delete m_accessoryView;
    m_accessoryView = view;
    if (view) {
        view->hide();
        view->setParent(this);
    }
    if (Keyboard* keyboard = Keyboard::existing(this))
        keyboard->reloadViews(this);
}

void TextField::setSecureTextEntry(bool secure)
{
    if (secure == isSecureTextEntry())
        return;
    // The cursor and selection are captured before the echo mode changes and restored after, so
    // switching keeps them.
    const int cursor = cursorPosition();
    const int selectionStart = this->selectionStart();
    const int selectionLength = this->selectionLength();
    setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
    if (selectionStart >= 0)
        setSelection(selectionStart == cursor ? selectionStart + selectionLength : selectionStart,
                     selectionStart == cursor ? -selectionLength : selectionLength);
    else
        setCursorPosition(cursor);
    applyInputHints();
}

void TextField::setKeyboardType(KeyboardType type)
{
    m_keyboardType = type;
    applyInputHints();
}

void TextField::applyInputHints()
{
    Qt::InputMethodHints hints;
    switch (m_keyboardType) {
    case KeyboardType::Default:
        break;
    case KeyboardType::NumberPad:
        hints = Qt::ImhDigitsOnly;
        break;
    case KeyboardType::NumbersAndPunctuation:
        hints = Qt::ImhPreferNumbers;
        break;
    case KeyboardType::EmailAddress:
        hints = Qt::ImhEmailCharactersOnly;
        break;
    }
    // setEchoMode rewrites the hints, so the hidden-entry ones are added back here.
    if (isSecureTextEntry())
        hints |= Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText;
    setInputMethodHints(hints);
}

// Editing.

bool TextField::isFirstResponder() const
{
    const Keyboard* keyboard = Keyboard::existing(this);
    return keyboard && keyboard->firstResponder() == this;
}

bool TextField::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    // Only a field shown inside a window can edit.
    if (window() == this || !isEnabled())
        return false;
    if (TextFieldDelegate* delegate = m_delegate.get()) {
        const QPointer<TextField> self(this);
        // The delegate may refuse, or may delete the field, in which case it is not touched again.
        if (!delegate->shouldBeginEditing(this) || !self)
            return false;
    }
    Keyboard::of(this)->begin(this);
    // The actual outcome is returned, since begin may leave another field as first responder.
    return isFirstResponder();
}

bool TextField::resignFirstResponder()
{
    if (Keyboard* keyboard = Keyboard::existing(this))
        keyboard->end(this);
    // Ending is never refused, so the result is always true.
    return true;
}

bool TextField::endEditing(QWidget* view)
{
    Keyboard* keyboard = Keyboard::existing(view);
    TextField* field = keyboard ? keyboard->firstResponder() : nullptr;
    // Editing ends only when the editing field is `view` itself or inside it. The result is also
    // true when nothing was editing.
    if (field && (field == view || view->isAncestorOf(field)))
        return field->resignFirstResponder();
    return true;
}

void TextField::editingBegan()
{
    // In WhileEditing mode the clear button appears when editing starts and hides when it ends.
    updateClearButton();
    if (TextFieldDelegate* delegate = m_delegate.get())
        delegate->didBeginEditing(this);
}

void TextField::editingEnded()
{
    updateClearButton();
    if (TextFieldDelegate* delegate = m_delegate.get())
        delegate->didEndEditing(this);
}

void TextField::handFocusBack()
{
    // Nothing happens unless this field holds its window's focus.
    if (window()->focusWidget() != this)
        return;
    Keyboard* keyboard = Keyboard::existing(this);
    TextField* editing = keyboard ? keyboard->firstResponder() : nullptr;
    // Focus returns to the field that is still editing, so its typing goes on. With no such field,
    // focus is cleared.
    if (editing && editing != this)
        editing->setFocus(Qt::OtherFocusReason);
    else
        clearFocus();
}

void TextField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (isFirstResponder())
        return;
    switch (event->reason()) {
    case Qt::MouseFocusReason: // the release decides
    case Qt::PopupFocusReason:
        return;
    case Qt::ActiveWindowFocusReason: // left over from a press; editing did not begin
        handFocusBack();
        return;
    default: // focus given from code
        if (!becomeFirstResponder())
            handFocusBack();
        return;
    }
}

void TextField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Switching windows or opening a popup keeps editing going.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    if (!isFirstResponder())
        return;
    // A press on another field: editing moves there on its release, or comes back here.
    auto* next = qobject_cast<TextField*>(QApplication::focusWidget());
    // A press on another field in this window leaves editing here. Its release either begins
    // editing there or hands focus back.
    if (next && next->window() == window())
        return;
    resignFirstResponder();
}

void TextField::mousePressEvent(QMouseEvent* event)
{
    // A middle press never reaches the line edit, so it moves no cursor. Pasting happens on the
    // release.
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    QLineEdit::mousePressEvent(event);
}

void TextField::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton) {
        // Pasting the selection, as X11 does, is an edit like any other.
        if (isFirstResponder())
            paste(QClipboard::Selection);
        event->accept();
        return;
    }
    // A tap needs a left press on this field and a release inside its rect. Pressing, dragging out
    // and releasing begins no editing.
    const bool tapped = event->button() == Qt::LeftButton && m_pressed && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        m_pressed = false;
    // The line edit handles the release before editing is decided.
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || isFirstResponder())
        return;
    if (tapped)
        becomeFirstResponder();
    // A tap the delegate refused, or a release outside the field, gives focus back.
    if (!isFirstResponder())
        handFocusBack();
}

void TextField::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    // Disabling the field hides the clear button.
    if (event->type() == QEvent::EnabledChange)
        updateClearButton();
}

void TextField::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    // The button is centred vertically and inset kClearButtonMargin from the right edge.
    m_clearButton->setGeometry(width() - kClearButtonMargin - kClearButtonSize, (height() - kClearButtonSize) / 2,
                               kClearButtonSize, kClearButtonSize);
}

void TextField::hideEvent(QHideEvent* event)
{
    QLineEdit::hideEvent(event);
    // Spontaneous: the whole window went out of sight, which ends nothing.
    if (!event->spontaneous() && isFirstResponder())
        resignFirstResponder();
}

void TextField::updateClearButton()
{
    const bool allowed = m_clearButtonMode == ClearButtonMode::Always
        || (m_clearButtonMode == ClearButtonMode::WhileEditing && isFirstResponder());
    // In WhileEditing mode with no editing, the button is hidden. An empty or disabled field never
    // shows it.
    const bool shown = allowed && isEnabled() && !text().isEmpty();
    m_clearButton->setVisible(shown);
    setTextMargins(0, 0, shown ? kClearButtonSize + 2 * kClearButtonMargin : 0, 0);
}

void TextField::clearButtonClicked()
{
    // Clearing empty text asks the delegate nothing.
    if (text().isEmpty())
        return;
    const QPointer<TextField> self(this);
    if (TextFieldDelegate* delegate = m_delegate.get()) {
        if (!delegate->shouldClear(this) || !self)
            return;
    }
    // Clearing bypasses applyUserEdit, so shouldChangeCharacters is not asked; only shouldClear
    // is.
    QLineEdit::setText(QString());
    // A slot may delete the field, so the notification goes out only while it still exists.
    Q_EMIT editingChanged();
    if (self)
        NotificationCenter::shared().post(TextDidChangeNotification, QVariant::fromValue<QObject*>(this));
}

// Edits.

bool TextField::applyUserEdit(int start, int length, const QString& replacement)
{
    const QString before = text();
    // For "hello" with start 7 and length 3, start becomes 5 and length 0.
    start = qBound(0, start, int(before.size()));
    length = qBound(0, length, int(before.size()) - start);
    // When nothing is removed and nothing inserted, the delegate is not asked.
    if (length == 0 && replacement.isEmpty())
        return false;
    if (TextFieldDelegate* delegate = m_delegate.get()) {
        const QPointer<TextField> self(this);
        const bool accepted = delegate->shouldChangeCharacters(this, start, length, replacement);
        // A delegate that set the text itself has had its say.
        if (!self || !accepted || text() != before)
            return false;
    }
    // The limit takes what the insertion would add past it, never the text already there.
    QString inserted = replacement;
    if (m_maxLength > 0) {
        // With a limit of 10 and 8 characters, replacing 2 leaves room for 10 − 6 = 4, so "abcdef"
        // becomes "abcd". Text already over the limit gives room 0 when nothing is replaced.
        const qsizetype room = qMax<qsizetype>(0, m_maxLength - (before.size() - length));
        if (inserted.size() > room) {
            qsizetype keep = room;
            // When the cut would split a surrogate pair, one fewer unit is kept.
            if (keep > 0 && inserted.at(keep - 1).isHighSurrogate() && inserted.at(keep).isLowSurrogate())
                --keep; // never half a character
            inserted.truncate(keep);
        }
    }
    QString after = before;
    after.replace(start, length, inserted);
    // The cursor ends right after the inserted text.
    const int cursor = start + int(inserted.size());
    // An insertion trimmed to nothing, or a replacement with identical text, only moves the
    // cursor. No signal and no notification follow.
    if (after == before) {
        setCursorPosition(cursor);
        return false;
    }
    QLineEdit::setText(after);
    setCursorPosition(cursor);
    const QPointer<TextField> self(this);
    // A slot may delete the field, so the notification goes out only while it still exists.
    Q_EMIT editingChanged();
    if (self)
        NotificationCenter::shared().post(TextDidChangeNotification, QVariant::fromValue<QObject*>(this));
    return true;
}

void TextField::paste(QClipboard::Mode mode)
{
    const QString clip = QGuiApplication::clipboard()->text(mode);
    // An empty clipboard still deletes a selection. With no selection either, nothing happens.
    if (clip.isEmpty() && !hasSelectedText())
        return;
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    applyUserEdit(start, hasSelectedText() ? selectionLength() : 0, clip);
}

QPair<int, int> TextField::deletionSpan(bool backward, bool words) const
{
    // A selection is deleted whole, whichever direction the key points.
    if (hasSelectedText())
        return { selectionStart(), selectionLength() };
    const QString current = text();
    const int cursor = cursorPosition();
    int to = cursor;
    if (words && isSecureTextEntry()) {
        // Hidden text has no words to show; it goes to its end, as the line edit does.
        to = backward ? 0 : int(current.size());
    } else {
        QTextLayout layout(current, font());
        const auto mode = words ? QTextLayout::SkipWords : QTextLayout::SkipCharacters;
        // QTextLayout steps over whole characters or words. For "ab|cd" with the cursor at 2, a
        // backward character step gives 1, so the span is (1, 1).
        to = backward ? layout.previousCursorPosition(cursor, mode) : layout.nextCursorPosition(cursor, mode);
    }
    // The span is returned as a start and a length, counted from the cursor in either direction.
    return backward ? QPair<int, int>(to, cursor - to) : QPair<int, int>(cursor, to - cursor);
}

void TextField::keyPressEvent(QKeyEvent* event)
{
    // Keys count only while editing. Otherwise they are ignored, so parents get them.
    if (!isFirstResponder()) {
        event->ignore();
        return;
    }
    event->accept();
    // Undo and redo are swallowed, so no change reaches the text without passing through
    // applyUserEdit.
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo))
        return;
    // Return and Enter only go to the delegate; the line edit never sees them.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (TextFieldDelegate* delegate = m_delegate.get())
            delegate->shouldReturn(this);
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        paste(QClipboard::Clipboard);
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        if (!hasSelectedText())
            return;
        // Hidden text is removed but never copied to the clipboard.
        if (!isSecureTextEntry())
            QGuiApplication::clipboard()->setText(selectedText());
        applyUserEdit(selectionStart(), selectionLength(), QString());
        return;
    }
    // A first value of −1 means no deletion key matched.
    QPair<int, int> span { -1, 0 };
    if (event->matches(QKeySequence::DeleteStartOfWord))
        span = deletionSpan(true, true);
    else if (event->matches(QKeySequence::DeleteEndOfWord))
        span = deletionSpan(false, true);
    else if (event->key() == Qt::Key_Backspace && !(event->modifiers() & Qt::ControlModifier))
        span = deletionSpan(true, false);
    else if (event->matches(QKeySequence::Delete))
        span = deletionSpan(false, false);
    if (span.first >= 0) {
        applyUserEdit(span.first, span.second, QString());
        return;
    }
    if (isTypedText(event)) {
        const bool selected = hasSelectedText();
        // Typed text replaces the selection, or is inserted at the cursor.
        applyUserEdit(selected ? selectionStart() : cursorPosition(), selected ? selectionLength() : 0, event->text());
        return;
    }
    applyKeyByDiff(event);
}

// Any other key goes to the line edit; should it change the text after all (a platform's own delete
// binding, say), the change is taken back and asked for like every other edit.
void TextField::applyKeyByDiff(QKeyEvent* event)
{
    const QString before = text();
    const int cursor = cursorPosition();
    const int selectionStart = this->selectionStart();
    const int selectionLength = this->selectionLength();
    QLineEdit::keyPressEvent(event);
    const QString after = text();
    if (after == before)
        return;
    // The common prefix and suffix isolate the change. "hello world" becoming "hello" gives prefix
    // 5 and suffix 0, so the edit is (5, 6, "").
    qsizetype prefix = 0;
    const qsizetype shorter = qMin(before.size(), after.size());
    while (prefix < shorter && before.at(prefix) == after.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    // The suffix is capped at shorter − prefix so the two never overlap. "aa" becoming "aaa" gives
    // prefix 2 and suffix 0, an insertion of "a" at 2.
    while (suffix < shorter - prefix && before.at(before.size() - 1 - suffix) == after.at(after.size() - 1 - suffix))
        ++suffix;
    // The old text and selection come back first, so the delegate is asked against the text the
    // user saw.
    QLineEdit::setText(before);
    if (selectionStart >= 0)
        setSelection(selectionStart, selectionLength);
    else
        setCursorPosition(cursor);
    applyUserEdit(int(prefix), int(before.size() - prefix - suffix), after.mid(prefix, after.size() - prefix - suffix));
}

void TextField::inputMethodEvent(QInputMethodEvent* event)
{
    if (!isFirstResponder()) {
        event->ignore();
        return;
    }
    // A commit is any committed text or any replacement of existing text.
    const bool commits = !event->commitString().isEmpty() || event->replacementLength() > 0;
    // Composing text over a selection removes the selection: that deletion is asked for first.
    if (hasSelectedText() && (commits || !event->preeditString().isEmpty())) {
        const int start = selectionStart();
        const int length = selectionLength();
        // With a commit the selection becomes the committed text; with only composing text the
        // selection is deleted.
        applyUserEdit(start, length, commits ? event->commitString() : QString());
        if (hasSelectedText()) // refused: the composition goes beside the selection, not over it
            deselect();
        // The event passed on carries only the composing text, so the line edit never commits
        // anything itself.
        QInputMethodEvent composing(event->preeditString(), event->attributes());
        QLineEdit::inputMethodEvent(&composing);
        return;
    }
    if (commits) {
        // replacementStart is relative to the cursor. With the cursor at 5, replacementStart −2,
        // length 2 and commit "é", characters 3–5 are replaced.
        const int start = cursorPosition() + (event->replacementLength() > 0 ? event->replacementStart() : 0);
        applyUserEdit(start, event->replacementLength(), event->commitString());
    }
    QInputMethodEvent composing(event->preeditString(), event->attributes());
    QLineEdit::inputMethodEvent(&composing);
}
