/*
 * Tests a line-edit text field by sending it real key, clipboard and input-method events and
 * checking what its delegate was asked, what text results and what is announced. A recording
 * delegate logs every question the field puts to it and answers from flags that a test sets, and
 * it can run a hook in the middle of an edit question. A table of edit cases is used twice: once
 * with every edit accepted and once with every edit refused. Each test gets a fresh field,
 * delegate and notification log from init, and it calls startEditing before it sends any input, so
 * that only the questions asked by that input are recorded.
 */
#include "KitScreen.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/TextField.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// One edit question as the delegate received it: the range in the text before the edit, counted in
// UTF-16 units, and the text proposed for it.
struct Edit
{
    // Index in the old text where the replaced range begins; for a plain insertion this is the
    // cursor position.
    int start;
    // Number of UTF-16 units being replaced, which is 0 for a pure insertion.
    int length;
    // Proposed new text for the range, which is empty for any kind of deletion.
    QString replacement;
};

// Delegate that records the name of each call in order and answers change and clear questions from
// its public flags, so a test can steer the field and then inspect exactly what the field asked.
class Recorder : public QObject, public TextFieldDelegate
{
public:
    bool shouldBeginEditing(TextField*) override
    {
        calls << "shouldBegin";
        return true;
    }
    // Logs both the call and its range before running the hook, so a hook that edits the field
    // can't hide that the question was asked.
    bool shouldChangeCharacters(TextField* field, int start, int length, const QString& replacement) override
    {
        calls << "shouldChange";
        edits.append({ start, length, replacement });
        // Runs while the field is still waiting for an answer, which lets a test change the text
        // in the middle of an edit question.
        if (during)
            during(field);
        // The field's only source for this answer is the flag, so one test can flip it to refuse
        // every edit in a case table.
        return accept;
    }
    bool shouldReturn(TextField*) override
    {
        calls << "shouldReturn";
        return true;
    }
    // Answers from clear, which lets a clear-button test choose between wiping the text and
    // keeping it.
    bool shouldClear(TextField*) override
    {
        calls << "shouldClear";
        return clear;
    }

    // True by default, so edits go through unless a test refuses them.
    bool accept = true;
    // True by default, so the clear button empties the field unless a test says otherwise.
    bool clear = true;
    // Empty by default; shouldChangeCharacters tests it before calling it.
    std::function<void(TextField*)> during;
    // Every delegate call in arrival order; startEditing clears it, so only the calls caused by
    // the test's input remain.
    QStringList calls;
    // One entry per shouldChangeCharacters call; the tests expect exactly one per user action.
    QList<Edit> edits;
};

// One user edit by name, as a person at the keyboard would make it.
void perform(TextField* field, const QString& action, const QString& input)
{
    if (action == "type") {
        QTest::keyClicks(field, input);
    } else if (action == "paste") {
        // Paste takes its text from the system clipboard, so the input is placed there first and
        // the paste shortcut is then sent.
        QGuiApplication::clipboard()->setText(input);
        QTest::keySequence(field, QKeySequence::Paste);
    } else if (action == "cut") {
        // Cut needs no input; it acts on whatever selection startEditing set up.
        QTest::keySequence(field, QKeySequence::Cut);
    } else if (action == "backspace") {
        QTest::keyClick(field, Qt::Key_Backspace);
    } else if (action == "delete") {
        QTest::keyClick(field, Qt::Key_Delete);
    } else if (action == "word backspace") {
        // The platform's delete-to-start-of-word shortcut. With the cursor at 11 in "hello world"
        // it removes "world", which is range 6 with length 5.
        QTest::keySequence(field, QKeySequence::DeleteStartOfWord);
    } else if (action == "word delete") {
        QTest::keySequence(field, QKeySequence::DeleteEndOfWord);
    } else if (action == "ime") {
        // A commit with no preedit string inserts the committed text at the cursor, replacing any
        // selection.
        QInputMethodEvent commit;
        commit.setCommitString(input);
        QApplication::sendEvent(field, &commit);
    } else if (action == "ime composing") {
        // Only a preedit string and no commit: composing starts over the selection, which the case
        // table expects to be removed, with an empty replacement.
        QInputMethodEvent composing(input, {});
        QApplication::sendEvent(field, &composing);
    } else if (action == "type with Alt held") {
        // Sends the first character of the input as a key with the Alt modifier held.
        QTest::keyClick(field, input.at(0).toLatin1(), Qt::AltModifier);
    } else if (action == "ime replacing the last character") {
        QInputMethodEvent commit;
        // The offset -1 and length 1 make the commit replace the one unit before the cursor. In
        // "abc" with the cursor at 3 this gives range 2 with length 1, replaced by "X".
        commit.setCommitString(input, -1, 1);
        QApplication::sendEvent(field, &commit);
    } else {
        // Unknown action names fail the current row instead of being silently ignored.
        QFAIL(qPrintable("unknown action " + action));
    }
}

// Shared data table for the accept and refuse tests. The expected start, length and replacement
// are in UTF-16 units of the text before the edit, and "after" is the text once the edit is
// accepted.
void editCases()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selectionStart"); // the cursor when the length is 0
    QTest::addColumn<int>("selectionLength");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("after");

    // The cursor ends at start plus the replacement size, which here is 3 + 1 = 4.
    QTest::newRow("type at the end") << "abc" << 3 << 0 << "type"
                                     << "d" << 3 << 0 << "d"
                                     << "abcd";
    QTest::newRow("type in the middle") << "abc" << 1 << 0 << "type"
                                        << "x" << 1 << 0 << "x"
                                        << "axbc";
    // The selection at 1 with length 3 covers "bcd", so typing "X" replaces that whole range in
    // one edit and gives "aXef".
    QTest::newRow("type over a selection") << "abcdef" << 1 << 3 << "type"
                                           << "X" << 1 << 3 << "X"
                                           << "aXef";
    // "中" is one UTF-16 unit and the emoji is two, so the end of the text is position 3.
    QTest::newRow("type after wide characters") << "中😀" << 3 << 0 << "type"
                                                << "a" << 3 << 0 << "a"
                                                << "中😀a";
    QTest::newRow("paste at the cursor") << "abc" << 1 << 0 << "paste"
                                         << "12" << 1 << 0 << "12"
                                         << "a12bc";
    QTest::newRow("paste over a selection") << "abcdef" << 2 << 2 << "paste"
                                            << "12" << 2 << 2 << "12"
                                            << "ab12ef";
    QTest::newRow("backspace") << "abc" << 2 << 0 << "backspace"
                               << "" << 1 << 1 << ""
                               << "ac";
    QTest::newRow("backspace a selection") << "abcdef" << 1 << 2 << "backspace"
                                           << "" << 1 << 2 << ""
                                           << "adef";
    // Backspace from position 3 removes both units of the emoji as one range (start 1, length 2),
    // never half a pair.
    QTest::newRow("backspace a surrogate pair") << "a😀" << 3 << 0 << "backspace"
                                                << "" << 1 << 2 << ""
                                                << "a";
    QTest::newRow("delete") << "abc" << 1 << 0 << "delete"
                            << "" << 1 << 1 << ""
                            << "ac";
    QTest::newRow("delete a selection") << "abcdef" << 2 << 3 << "delete"
                                        << "" << 2 << 3 << ""
                                        << "abf";
    // With the cursor at 11, the word before it spans 6 to 11, so the range is 6 with length 5 and
    // the space stays.
    QTest::newRow("word backspace") << "hello world" << 11 << 0 << "word backspace"
                                    << "" << 6 << 5 << ""
                                    << "hello ";
    // Deleting to the end of the word from 0 takes "hello " along with its trailing space: range 0
    // with length 6.
    QTest::newRow("word delete") << "hello world" << 0 << 0 << "word delete"
                                 << "" << 0 << 6 << ""
                                 << "world";
    QTest::newRow("cut") << "abcdef" << 1 << 3 << "cut"
                         << "" << 1 << 3 << ""
                         << "aef";
    QTest::newRow("input method commit") << "ab" << 1 << 0 << "ime"
                                         << "中文" << 1 << 0 << "中文"
                                         << "a中文b";
    QTest::newRow("input method commit over a selection") << "abcd" << 1 << 2 << "ime"
                                                          << "中" << 1 << 2 << "中"
                                                          << "a中d";
    // The delegate sees the selection being removed with no replacement, because the preedit
    // string is not yet text.
    QTest::newRow("input method composing over a selection") << "abcd" << 1 << 2 << "ime composing"
                                                             << "zh" << 1 << 2 << ""
                                                             << "ad";
    // A key the field leaves to the line edit, whose change is taken back and asked for.
    QTest::newRow("type with Alt held") << "hello world" << 5 << 0 << "type with Alt held"
                                        << "a" << 5 << 0 << "a"
                                        << "helloa world";
    // Cursor at 3 and a commit replacing the unit before it: range 2 with length 1, so "c" becomes
    // "X".
    QTest::newRow("input method replacing") << "abc" << 3 << 0 << "ime replacing the last character"
                                            << "X" << 2 << 1 << "X"
                                            << "abX";
}

} // namespace

// Test class; Qt Test runs init before each test function and cleanup after it.
class TestTextField : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Builds a fresh screen, places the field inside its view at a fixed size, and attaches a new
    // recording delegate and notification log, so no state carries over between tests.
    void init()
    {
        m_kit = std::make_unique<KitScreen>();
        m_field = new TextField(m_kit->view());
        m_field->setObjectName("field");
        m_field->setGeometry(20, 20, 300, 40);
        m_field->show();
        m_delegate = std::make_unique<Recorder>();
        m_field->setDelegate(m_delegate.get());
        // The log is created after the field and delegate exist; its posts and objects lists are
        // what the tests check for the text-did-change notification.
        m_posts = std::make_unique<PostLog>(QStringList { TextField::TextDidChangeNotification });
    }
    // Releases the log first, then the kit that holds the field's parent view, and the delegate
    // the field was given last.
    void cleanup()
    {
        m_posts.reset();
        m_kit.reset();
        m_delegate.reset();
    }

    // Runs once per row of the shared edit table, with the delegate accepting.
    void everyEditAsksWithItsRangeInTheTextBefore_data() { editCases(); }
    // Checks that one user action produces exactly one question, with the range and text it
    // covers, and then one signal and one notification once the edit is applied.
    void everyEditAsksWithItsRangeInTheTextBefore()
    {
        QFETCH(QString, text);
        QFETCH(int, selectionStart);
        QFETCH(int, selectionLength);
        QFETCH(QString, action);
        QFETCH(QString, input);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, replacement);
        QFETCH(QString, after);

        const QString typedInto = startEditing(text, selectionStart, selectionLength);
        // The spy is created after setup, so setting the text and the selection doesn't count
        // toward the change signal.
        QSignalSpy changed(m_field, &TextField::editingChanged);
        perform(m_field, action, input);

        // Exactly one question per action; a field that asked twice, for example once to delete
        // and once to insert, would fail here.
        QCOMPARE(m_delegate->edits.size(), 1);
        QCOMPARE(m_delegate->edits.first().start, start);
        QCOMPARE(m_delegate->edits.first().length, length);
        QCOMPARE(m_delegate->edits.first().replacement, replacement);
        QCOMPARE(m_field->text(), after);
        // After the edit the cursor sits just past the inserted text. For "type over a selection"
        // that is 1 + 1 = 2.
        QCOMPARE(m_field->cursorPosition(), start + int(replacement.size()));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(m_posts->posts, QStringList { TextField::TextDidChangeNotification });
        // The notification's object must be this field, so an observer can tell which field
        // changed.
        QCOMPARE(m_posts->objects.first().value<QObject*>(), m_field);
        // Cut must put the removed text on the clipboard; startEditing returned that text before
        // the edit.
        if (action == "cut")
            QCOMPARE(QGuiApplication::clipboard()->text(), typedInto);
    }

    void aRefusedEditChangesNothing_data() { editCases(); }
    // Same table with the delegate refusing. The question is still asked once, but the text, the
    // signal and the notification all stay untouched.
    void aRefusedEditChangesNothing()
    {
        QFETCH(QString, text);
        QFETCH(int, selectionStart);
        QFETCH(int, selectionLength);
        QFETCH(QString, action);
        QFETCH(QString, input);

        startEditing(text, selectionStart, selectionLength);
        // Set after startEditing, so starting to edit isn't affected by the refusal.
        m_delegate->accept = false;
        QSignalSpy changed(m_field, &TextField::editingChanged);
        perform(m_field, action, input);

        QCOMPARE(m_delegate->edits.size(), 1);
        QCOMPARE(m_field->text(), text);
        QCOMPARE(changed.count(), 0);
        QVERIFY(m_posts->posts.isEmpty());
    }

    void textTheDelegateSetsDuringTheCallStands_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("and accepts") << true;
        QTest::newRow("and refuses") << false;
    }
    // A delegate that calls setText while answering wins over the edit it was asked about, whether
    // it then accepts or refuses.
    void textTheDelegateSetsDuringTheCallStands()
    {
        QFETCH(bool, accept);
        startEditing("ab", 2, 0);
        m_delegate->accept = accept;
        // The hook replaces "ab" with "abc" while the field is waiting for the answer about typing
        // "x".
        m_delegate->during = [](TextField* field) { field->setText("abc"); };
        QSignalSpy changed(m_field, &TextField::editingChanged);
        QTest::keyClicks(m_field, "x");
        // Neither the "x" nor a mix of the two edits may appear: the text the delegate set stays,
        // and because setText is silent, nothing is signalled or posted.
        QCOMPARE(m_field->text(), QString("abc"));
        QCOMPARE(changed.count(), 0);
        QVERIFY(m_posts->posts.isEmpty());
    }

    // The limit cuts what an edit inserts to the room left, wherever the cursor is: the text already
    // there is never cut, and a full field takes nothing more.
    void anAcceptedEditPastTheLimitInsertsWhatFits_data()
    {
        // Columns for the length-limit cases; maxLength counts UTF-16 units.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selectionStart");
        QTest::addColumn<int>("selectionLength");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("after");
        // An empty field with a limit of 16 keeps the first 16 of the 20 pasted letters.
        QTest::newRow("20 letters into 16") << "" << 0 << 0 << 16 << "paste"
                                            << "abcdefghijklmnopqrst"
                                            << "abcdefghijklmnop";
        // "abc" with a limit of 4 leaves room for 1, so only "x" of "xyz" goes in.
        QTest::newRow("at the end of a text") << "abc" << 3 << 0 << 4 << "paste"
                                              << "xyz"
                                              << "abcx";
        // Room for 1 more unit after "ab", but the emoji needs two, so it is dropped whole.
        QTest::newRow("never half a character") << "" << 0 << 0 << 3 << "paste"
                                                << "ab😀"
                                                << "ab";
        QTest::newRow("within the limit") << "ab" << 2 << 0 << 16 << "paste"
                                          << "cd"
                                          << "abcd";
        // A full field takes nothing, even at the start: "1380" stays as it was.
        QTest::newRow("typing at the start of a full field") << "1380" << 0 << 0 << 4 << "type"
                                                             << "9"
                                                             << "1380";
        // Room for 1 at the cursor: "x" goes in at position 1 and the text already there is kept.
        QTest::newRow("pasting in the middle") << "abc" << 1 << 0 << 4 << "paste"
                                               << "xyz"
                                               << "axbc";
        // The selection's 2 units are freed first: 4 - (4 - 2) = 2 units of room, so "xy" replaces
        // "bc".
        QTest::newRow("over a selection") << "abcd" << 1 << 2 << 4 << "paste"
                                          << "xyz"
                                          << "axyd";
        // setText let in 6 units against a limit of 4, so there is no room at all; the existing
        // text is not cut down to fit.
        QTest::newRow("a text set longer than the limit") << "abcdef" << 0 << 0 << 4 << "type"
                                                          << "x"
                                                          << "abcdef";
    }
    void anAcceptedEditPastTheLimitInsertsWhatFits()
    {
        QFETCH(QString, text);
        QFETCH(int, selectionStart);
        QFETCH(int, selectionLength);
        QFETCH(int, maxLength);
        QFETCH(QString, action);
        QFETCH(QString, input);
        QFETCH(QString, after);
        // The limit is set before the text, and setText doesn't apply it, which is how the
        // over-limit case gets its "abcdef".
        m_field->setMaxLength(maxLength);
        startEditing(text, selectionStart, selectionLength);
        QSignalSpy changed(m_field, &TextField::editingChanged);
        perform(m_field, action, input);
        QCOMPARE(m_delegate->edits.size(), 1);
        // The delegate sees the full input before any trimming, so it judges what the user
        // actually did.
        QCOMPARE(m_delegate->edits.first().replacement, input); // asked with the whole input
        QCOMPARE(m_field->text(), after);
        // A row whose text ends up unchanged (a full field) must emit no change signal.
        QCOMPARE(changed.count(), after == text ? 0 : 1);
    }

    // Programmatic text skips the delegate, the length limit, the signal and the notification
    // alike.
    void setTextAsksNobodyAndTellsNobody()
    {
        startEditing("", 0, 0);
        // The limit of 2 is set after editing starts, so setText below is clearly being held to
        // it.
        m_field->setMaxLength(2);
        QSignalSpy changed(m_field, &TextField::editingChanged);
        m_field->setText("北京北京市");
        QCOMPARE(m_field->text(), QString("北京北京市")); // the limit is for the user's edits
        QVERIFY(m_delegate->calls.isEmpty());
        QCOMPARE(changed.count(), 0);
        QVERIFY(m_posts->posts.isEmpty());
    }

    // Typing four characters gives four separate edits, each announced; the fourth inserts at 3,
    // after the first three.
    void eachKeyIsOneEditWithOneSignalAndOneNotification()
    {
        startEditing("", 0, 0);
        QSignalSpy changed(m_field, &TextField::editingChanged);
        QTest::keyClicks(m_field, "1380");
        QCOMPARE(m_field->text(), QString("1380"));
        QCOMPARE(m_delegate->edits.size(), 4);
        QCOMPARE(m_delegate->edits.at(3).start, 3);
        QCOMPARE(changed.count(), 4);
        QCOMPARE(m_posts->posts.size(), 4);
    }

    // Without first responder status, key presses, backspace included, neither change the text nor
    // reach the delegate.
    void keysOutsideEditingChangeNothing()
    {
        m_field->setText("ab");
        // setText alone doesn't begin editing.
        QVERIFY(!m_field->isFirstResponder());
        QTest::keyClicks(m_field, "cd");
        QTest::keyClick(m_field, Qt::Key_Backspace);
        QCOMPARE(m_field->text(), QString("ab"));
        QVERIFY(m_delegate->calls.isEmpty());
    }

    // Undo and redo are disabled: neither restores nor removes text, and neither asks the
    // delegate. Dragging and dropping are also turned off.
    void undoRedoAndDropsAreOff()
    {
        startEditing("", 0, 0);
        QTest::keyClicks(m_field, "ab");
        m_delegate->calls.clear();
        // Undo after typing "ab" must leave "ab".
        QTest::keySequence(m_field, QKeySequence::Undo);
        QCOMPARE(m_field->text(), QString("ab"));
        // The backspace is the only edit after the clear, so the one recorded shouldChange call
        // comes from it.
        QTest::keyClick(m_field, Qt::Key_Backspace);
        QTest::keySequence(m_field, QKeySequence::Undo);
        QTest::keySequence(m_field, QKeySequence::Redo);
        // Undo and redo after the backspace leave "a", so neither one brought "b" back.
        QCOMPARE(m_field->text(), QString("a"));
        QCOMPARE(m_delegate->calls, QStringList { "shouldChange" });
        QVERIFY(!m_field->acceptDrops());
        QVERIFY(!m_field->dragEnabled());
    }

    // Return asks only shouldReturn; the field keeps editing, leaves its text alone and emits
    // neither its own change signal nor the line edit's returnPressed.
    void returnOnlyAsksShouldReturn()
    {
        startEditing("ab", 2, 0);
        QSignalSpy changed(m_field, &TextField::editingChanged);
        QSignalSpy returned(m_field, &QLineEdit::returnPressed);
        QTest::keyClick(m_field, Qt::Key_Return);
        QCOMPARE(m_delegate->calls, QStringList { "shouldReturn" });
        QVERIFY(m_field->isFirstResponder());
        QCOMPARE(m_field->text(), QString("ab"));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(returned.count(), 0);
    }

    // Visibility table: mode, whether the field is editing, the text, and the expected visibility.
    void theClearButtonShowsByItsMode_data()
    {
        QTest::addColumn<TextField::ClearButtonMode>("mode");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shown");
        using M = TextField::ClearButtonMode;
        QTest::newRow("never") << M::Never << true << "abc" << false;
        QTest::newRow("while editing, editing") << M::WhileEditing << true << "abc" << true;
        QTest::newRow("while editing, not editing") << M::WhileEditing << false << "abc" << false;
        QTest::newRow("always, not editing") << M::Always << false << "abc" << true;
        // Even in Always mode the button is hidden while the field is empty.
        QTest::newRow("always, no text") << M::Always << true << "" << false;
    }
    // Sets mode and text before editing starts, then checks the button, and for WhileEditing also
    // checks that it hides again once editing ends.
    void theClearButtonShowsByItsMode()
    {
        QFETCH(TextField::ClearButtonMode, mode);
        QFETCH(bool, editing);
        QFETCH(QString, text);
        QFETCH(bool, shown);
        m_field->setClearButtonMode(mode);
        m_field->setText(text);
        if (editing)
            QVERIFY(m_field->becomeFirstResponder());
        QCOMPARE(m_field->clearButton()->isVisible(), shown);
        // Only the WhileEditing rows that are editing can show the change that resigning makes.
        if (editing && mode == TextField::ClearButtonMode::WhileEditing) {
            m_field->resignFirstResponder();
            QVERIFY(!m_field->clearButton()->isVisible());
        }
    }

    // The delegate's answer decides whether the clear button empties the field; when it does, the
    // clearing counts as one edit.
    void theClearButtonOnlyAsksShouldClear_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("edits");
        QTest::newRow("cleared") << true << "" << 1;
        QTest::newRow("kept") << false << "13800138000" << 0;
    }
    // The cursor is put in the middle rather than at the end, so clearing still empties the whole
    // field.
    void theClearButtonOnlyAsksShouldClear()
    {
        QFETCH(bool, answer);
        QFETCH(QString, after);
        QFETCH(int, edits);
        m_field->setClearButtonMode(TextField::ClearButtonMode::WhileEditing);
        startEditing("13800138000", 3, 0);
        m_delegate->clear = answer;
        QSignalSpy changed(m_field, &TextField::editingChanged);
        // A real mouse click on the button, so whatever path the button takes is the one being
        // tested.
        QTest::mouseClick(m_field->clearButton(), Qt::LeftButton);
        // Clearing asks shouldClear and nothing else; no shouldChange question is put for the
        // wiped text.
        QCOMPARE(m_delegate->calls, QStringList { "shouldClear" });
        QCOMPARE(m_field->text(), after);
        QCOMPARE(changed.count(), edits);
        QCOMPARE(m_posts->posts.size(), edits);
        // The field keeps first responder status whether or not the text was cleared.
        QVERIFY(m_field->isFirstResponder());
    }

    // Each keyboard type maps to exactly one input-method hint set; Default sets none.
    void keyboardTypesAreInputMethodHints_data()
    {
        QTest::addColumn<TextField::KeyboardType>("type");
        QTest::addColumn<Qt::InputMethodHints>("hints");
        using K = TextField::KeyboardType;
        QTest::newRow("default") << K::Default << Qt::InputMethodHints();
        QTest::newRow("number pad") << K::NumberPad << Qt::InputMethodHints(Qt::ImhDigitsOnly);
        QTest::newRow("numbers and punctuation")
            << K::NumbersAndPunctuation << Qt::InputMethodHints(Qt::ImhPreferNumbers);
        QTest::newRow("e-mail") << K::EmailAddress << Qt::InputMethodHints(Qt::ImhEmailCharactersOnly);
    }
    // Checks the mapping, then that turning on hidden entry adds ImhHiddenText on top of it and
    // turning it off restores it exactly.
    void keyboardTypesAreInputMethodHints()
    {
        QFETCH(TextField::KeyboardType, type);
        QFETCH(Qt::InputMethodHints, hints);
        m_field->setKeyboardType(type);
        QCOMPARE(m_field->inputMethodHints(), hints);
        // Hidden entry adds its own hints and keeps the keyboard's.
        m_field->setSecureTextEntry(true);
        // Masking with the expected hints checks that the keyboard's hints survive alongside the
        // added ones.
        QCOMPARE(m_field->inputMethodHints() & hints, hints);
        QVERIFY(m_field->inputMethodHints() & Qt::ImhHiddenText);
        m_field->setSecureTextEntry(false);
        QCOMPARE(m_field->inputMethodHints(), hints);
        // Hints filter nothing: the delegate decides.
        startEditing("", 0, 0);
        // Even with the number pad's digits-only hint, a letter and a dot still go in, because
        // filtering is left to the delegate.
        QTest::keyClicks(m_field, "a.");
        QCOMPARE(m_field->text(), QString("a."));
    }

    // Renders large, heavy text and compares the darkest pixel before and after disabling, so the
    // check doesn't depend on exact colours.
    void aDisabledFieldDrawsItsTextGrey()
    {
        m_field->setText("WWWW");
        QFont font = m_field->font();
        font.setPixelSize(24);
        m_field->setFont(font);
        // Grabs the field as it is drawn now and returns the lowest grey value found, from 0
        // (black) to 255 (white).
        const auto darkest = [&] {
            const QImage image = m_field->grab().toImage();
            int best = 255;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x)
                    best = qMin(best, qGray(image.pixel(x, y)));
            }
            return best;
        };
        // Enabled text must reach a near-black pixel below 60.
        QVERIFY(darkest() < 60);
        m_field->setEnabled(false);
        // Disabled, even the darkest pixel must stay above 120, so every glyph has turned grey.
        QVERIFY(darkest() > 120);
    }

    // Lays out five fields in the visual states of interest, starts editing on the last one and
    // saves an image of the whole window.
    void statesScreenshot()
    {
        // The shared test field is hidden so that only the column appears in the image.
        m_field->hide();
        auto* column = new QWidget(m_kit->view());
        column->setGeometry(0, 0, m_kit->view()->width(), 400);
        auto* layout = new QVBoxLayout(column);
        // Adds a grey caption and a fixed-height field with a bottom border to the column, and
        // returns the field so it can be configured.
        const auto add = [&](const QString& caption, TextField* field) {
            auto* label = new QLabel(caption, column);
            label->setStyleSheet("color: grey; font-size: 11px;");
            layout->addWidget(label);
            field->setFixedHeight(36);
            field->setStyleSheet("TextField { border-bottom: 1px solid rgb(230,230,230); }");
            layout->addWidget(field);
            return field;
        };
        auto* placeholder = add("placeholder", new TextField(column));
        placeholder->setPlaceholderText("请输入手机号码");
        auto* text = add("text, centred, orange", new TextField(column));
        text->setText("Vestaro-5G");
        text->setAlignment(Qt::AlignCenter);
        text->setTextColor(QColor(255, 138, 1));
        auto* secure = add("hidden entry", new TextField(column));
        secure->setText("12345678");
        secure->setSecureTextEntry(true);
        auto* disabled = add("disabled", new TextField(column));
        disabled->setText("192.168.2.1");
        disabled->setEnabled(false);
        auto* editing = add("editing, clear button while editing", new TextField(column));
        editing->setText("admin");
        editing->setClearButtonMode(TextField::ClearButtonMode::WhileEditing);
        layout->addStretch();
        column->show();
        // Editing has to begin after the column is shown; the button check confirms the
        // WhileEditing state is what gets captured.
        QVERIFY(editing->becomeFirstResponder());
        QVERIFY(editing->clearButton()->isVisible());
        // Captures the whole kit window, under the name "TextField-states".
        saveScreenshot(m_kit->window(), "TextField-states");
    }

private:
    // Puts the text and selection in and begins editing; returns the selected text.
    QString startEditing(const QString& text, int selectionStart, int selectionLength)
    {
        // Setting the text first means this setup asks nothing and posts nothing.
        m_field->setText(text);
        // Aborts the whole run, not just one row, because no later check means anything if editing
        // never begins.
        if (!m_field->becomeFirstResponder())
            qFatal("the field would not begin editing");
        // A length of 0 means a bare cursor at selectionStart, as the table's column comment
        // describes.
        if (selectionLength > 0)
            m_field->setSelection(selectionStart, selectionLength);
        else
            m_field->setCursorPosition(selectionStart);
        // Drops the calls made by becomeFirstResponder, such as shouldBegin, so the tests see only
        // those their input caused.
        m_delegate->calls.clear();
        m_delegate->edits.clear();
        // Empty when there is no selection; the cut check compares the clipboard against this
        // value.
        return m_field->selectedText();
    }

    // Holds the screen whose view is the field's parent.
    std::unique_ptr<KitScreen> m_kit;
    // Not owned here: the field is created with the kit's view as its parent.
    TextField* m_field = nullptr;
    // Kept separate from the field so tests can change its flags and hook after editing starts.
    std::unique_ptr<Recorder> m_delegate;
    std::unique_ptr<PostLog> m_posts;
};

// Generates main for the test and includes the moc output this Q_OBJECT class needs.
QTEST_MAIN(TestTextField)
#include "tst_text_field.moc"
