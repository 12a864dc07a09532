/*
 * Checks how a TextField begins and ends editing, and what the keyboard announces when it does.
 * Editing begins only on the tap's release, delegates can refuse it, focus moves by a table of
 * rules, and the keyboard band carries an accessory bar and an input view. init builds a KitScreen
 * with fields A and B and a label. Both fields share one FieldLog that writes delegate calls into
 * m_log, and a PostLog records the keyboard's will-show, will-hide and frame-change posts together
 * with their info maps. Tests read both logs after clearing them, so only the action under test
 * counts.
 */
#include "KitScreen.h"
#include "platform/Scheduler.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TapRecognizer.h"
#include "platform/ui/TextField.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

namespace {

// Writes "<field>.<call>" into a shared log.
class FieldLog : public QObject, public TextFieldDelegate
{
public:
    // mayBegin is what shouldBeginEditing answers. Passing false makes every field using this log
    // refuse to begin editing.
    FieldLog(QStringList* log, bool mayBegin = true)
        : m_log(log)
        , m_mayBegin(mayBegin)
    { }
    bool shouldBeginEditing(TextField* field) override
    {
        note(field, "shouldBegin");
        return m_mayBegin;
    }
    void didBeginEditing(TextField* field) override { note(field, "didBegin"); }
    void didEndEditing(TextField* field) override { note(field, "didEnd"); }

private:
    // Entries look like "A.didBegin"; the object name is the one addField gives each field.
    void note(TextField* field, const char* call) { *m_log << field->objectName() + "." + call; }
    QStringList* m_log;
    bool m_mayBegin;
};

// A three-column picker model whose row counts are the list lengths, 6, 3 and 4. It serves as both
// data source and delegate.
class Regions : public PickerViewDataSource, public PickerViewDelegate
{
public:
    int numberOfComponents(PickerView*) override { return 3; }
    int numberOfRowsInComponent(PickerView*, int component) override { return int(names.at(component).size()); }
    QString titleForRow(PickerView*, int row, int component) override { return names.at(component).at(row); }
    QList<QStringList> names { { "北京", "天津", "上海", "重庆", "河北", "山西" },
                               { "北京", "朝阳", "海淀" },
                               { "北京市", "东城区", "西城区", "朝阳区" } };
};

} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // m_fieldLog must exist before addField runs, because each field is handed its pointer as
    // delegate.
    void init()
    {
        m_kit = std::make_unique<KitScreen>();
        m_log.clear();
        m_fieldLog = std::make_unique<FieldLog>(&m_log);
        m_a = addField("A", 20);
        m_b = addField("B", 80);
        m_label = new QLabel("账号", m_kit->view());
        m_label->setGeometry(20, 140, 200, 40);
        m_label->show();
        // Only these three notification names are recorded; posts and objects line up by index.
        m_posts = std::make_unique<PostLog>(QStringList {
            Keyboard::WillShowNotification, Keyboard::WillHideNotification, Keyboard::WillChangeFrameNotification });
    }
    // The post log goes first and the field log last, after the kit whose view holds the fields
    // that point at it.
    void cleanup()
    {
        m_posts.reset();
        m_kit.reset();
        m_fieldLog.reset();
    }

    void editingBeginsOnTheTapNotOnThePress()
    {
        // A press alone starts nothing: no responder and no keyboard post until the release.
        QTest::mousePress(m_a, Qt::LeftButton);
        QVERIFY(!m_a->isFirstResponder());
        QVERIFY(m_posts->posts.isEmpty());
        QTest::mouseRelease(m_a, Qt::LeftButton);
        QVERIFY(m_a->isFirstResponder());
        QVERIFY(m_a->hasFocus());
        QCOMPARE(m_log, QStringList({ "A.shouldBegin", "A.didBegin" }));
        QCOMPARE(m_posts->posts,
                 QStringList({ Keyboard::WillShowNotification, Keyboard::WillChangeFrameNotification }));
        const QSize size = m_kit->window()->size();
        for (const QVariant& object : std::as_const(m_posts->objects)) {
            const QVariantMap info = object.toMap();
            // Each post's info places the keyboard along the bottom edge, 216 high, and gives a
            // 0.25 s animation. For a window 667 high the frame's top is 451.
            QCOMPARE(info.value("endFrame").toRect(), QRect(0, size.height() - 216, size.width(), 216));
            QCOMPARE(info.value("duration").toDouble(), 0.25);
        }
    }

    void aPressReleasedOutsideBeginsNothing()
    {
        QTest::mousePress(m_a, Qt::LeftButton);
        // Because the release lands away from the field, the field treats the press as no tap and
        // nothing begins.
        QTest::mouseRelease(m_label, Qt::LeftButton); // released over the label: the press's field gets it
        QVERIFY(!m_a->isFirstResponder());
        QVERIFY(!m_a->hasFocus());
        QVERIFY(m_posts->posts.isEmpty());
    }

    void aRefusingDelegateKeepsEditingFromBeginning()
    {
        FieldLog refusing(&m_log, false);
        m_a->setDelegate(&refusing);
        QTest::mouseClick(m_a, Qt::LeftButton);
        QVERIFY(!m_a->isFirstResponder());
        QVERIFY(!m_a->hasFocus());
        // Asking from code goes through the same refusing delegate, so it fails too.
        QVERIFY(!m_a->becomeFirstResponder());
        QVERIFY(m_posts->posts.isEmpty());
    }

    void focusMovesAndEndsByTheseRules_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("posts");
        QTest::addColumn<QString>("editing");
        QTest::addColumn<QStringList>("calls");
        const QString show = Keyboard::WillShowNotification;
        const QString hide = Keyboard::WillHideNotification;
        const QString frame = Keyboard::WillChangeFrameNotification;

        // The new field's shouldBegin comes before the old field's didEnd. The keyboard only
        // moves, so it posts show and frame with no hide.
        QTest::newRow("tap on B") << "tap B" << QStringList { show, frame } << "B"
                                  << QStringList { "B.shouldBegin", "A.didEnd", "B.didBegin" };
        QTest::newRow("B from code") << "B becomes first responder" << QStringList { show, frame } << "B"
                                     << QStringList { "B.shouldBegin", "A.didEnd", "B.didBegin" };
        // The recogniser's handler ends editing in the screen, so tapping a label hides the
        // keyboard.
        QTest::newRow("recogniser tap on a label")
            << "recogniser, tap label" << QStringList { hide, frame } << "" << QStringList { "A.didEnd" };
        // Here the recogniser ends A's editing first and B then begins, so the keyboard hides and
        // shows again: four posts.
        QTest::newRow("recogniser, tap on B") << "recogniser, tap B" << QStringList { hide, frame, show, frame } << "B"
                                              << QStringList { "A.didEnd", "B.shouldBegin", "B.didBegin" };
        QTest::newRow("resign") << "resign A" << QStringList { hide, frame } << "" << QStringList { "A.didEnd" };
        QTest::newRow("end editing in the screen")
            << "end editing in the screen" << QStringList { hide, frame } << "" << QStringList { "A.didEnd" };
        // Ending editing in a view that holds no editing field changes nothing.
        QTest::newRow("end editing in another view")
            << "end editing in the label" << QStringList {} << "A" << QStringList {};
        QTest::newRow("window deactivated") << "deactivate the window" << QStringList {} << "A" << QStringList {};
        QTest::newRow("a button that takes focus")
            << "click a focusing button" << QStringList { hide, frame } << "" << QStringList { "A.didEnd" };
        QTest::newRow("a button that does not") << "click a kit button" << QStringList {} << "A" << QStringList {};
        QTest::newRow("another screen pushed")
            << "push a screen" << QStringList { hide, frame } << "" << QStringList { "A.didEnd" };
        // Deleting the editing field hides the keyboard, but the field makes no didEnd call.
        QTest::newRow("the field deleted") << "delete A" << QStringList { hide, frame } << "" << QStringList {};
    }
    void focusMovesAndEndsByTheseRules()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, posts);
        QFETCH(QString, editing);
        QFETCH(QStringList, calls);

        // Every row starts from A editing, with both logs cleared, so only the action's effects
        // are compared.
        QTest::mouseClick(m_a, Qt::LeftButton);
        QVERIFY(m_a->isFirstResponder());
        m_posts->clear();
        m_log.clear();

        if (action.startsWith("recogniser")) {
            auto* recognizer = new TapRecognizer(m_kit->view());
            // Not cancelling touches lets the tap still reach the widget underneath, so B gets its
            // click as well.
            recognizer->setCancelsTouchesInView(false);
            QWidget* view = m_kit->view();
            connect(recognizer, &TapRecognizer::tapped, view, [view] { TextField::endEditing(view); });
        }
        std::unique_ptr<QWidget> otherWindow;
        if (action == "tap B" || action == "recogniser, tap B") {
            QTest::mouseClick(m_b, Qt::LeftButton);
        } else if (action == "B becomes first responder") {
            QVERIFY(m_b->becomeFirstResponder());
        } else if (action == "recogniser, tap label") {
            QTest::mouseClick(m_label, Qt::LeftButton);
        } else if (action == "resign A") {
            QVERIFY(m_a->resignFirstResponder());
        } else if (action == "end editing in the screen") {
            QVERIFY(TextField::endEditing(m_kit->view()));
        } else if (action == "end editing in the label") {
            TextField::endEditing(m_label);
        } else if (action == "deactivate the window") {
            otherWindow = std::make_unique<QWidget>();
            otherWindow->show();
            // Deactivating takes focus away; reactivating the kit window must hand it back to A,
            // which stays the responder.
            QApplication::setActiveWindow(otherWindow.get());
            QVERIFY(!m_a->hasFocus());
            QApplication::setActiveWindow(m_kit->window());
            QVERIFY(m_a->hasFocus());
        } else if (action == "click a focusing button") {
            auto* button = new QPushButton("确定", m_kit->view());
            button->setGeometry(20, 200, 100, 40);
            button->show();
            QTest::mouseClick(button, Qt::LeftButton);
        } else if (action == "click a kit button") {
            auto* button = new Button(m_kit->view());
            button->setText("获取验证码");
            button->setGeometry(20, 200, 100, 40);
            button->show();
            QSignalSpy clicked(button, &Button::clicked);
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(clicked.count(), 1);
        } else if (action == "push a screen") {
            m_kit->navigation()->pushViewController(std::make_shared<ViewController>(), false);
        } else if (action == "delete A") {
            delete m_a;
            m_a = nullptr;
        }

        QCOMPARE(m_posts->posts, posts);
        QCOMPARE(m_log, calls);
        // The screen's keyboard, whose first responder is compared by object name with the row's
        // editing field.
        Keyboard* keyboard = Keyboard::existing(m_kit->view());
        QCOMPARE(keyboard->firstResponder() ? keyboard->firstResponder()->objectName() : QString(), editing);
        if (!editing.isEmpty())
            QCOMPARE(QApplication::focusWidget(), keyboard->firstResponder());
        const QSize size = m_kit->window()->size();
        // Checks each post's end frame. A will-show post, and the frame change that follows it,
        // end at height - 216; every other post ends at the bottom edge. For {hide, frame, show,
        // frame} the tops are height, height, height - 216, height - 216.
        for (qsizetype i = 0; i < posts.size(); ++i) {
            const QRect frame = m_posts->objects.at(i).toMap().value("endFrame").toRect();
            const bool shown = posts.at(i) == Keyboard::WillShowNotification
                || (i > 0 && posts.at(i - 1) == Keyboard::WillShowNotification);
            QCOMPARE(frame.top(), shown ? size.height() - 216 : size.height());
        }
    }

    // Switching secure entry on and off must keep the text, the cursor at 2 and editing itself.
    // Typing "x" then lands between "ab" and "cdef".
    void hiddenEntrySwitchedTwiceKeepsTextCursorAndEditing()
    {
        QTest::mouseClick(m_a, Qt::LeftButton);
        QTest::keyClicks(m_a, "abcdef");
        m_a->setCursorPosition(2);
        m_posts->clear();
        m_log.clear();
        m_a->setSecureTextEntry(true);
        QCOMPARE(m_a->echoMode(), QLineEdit::Password);
        m_a->setSecureTextEntry(false);
        QCOMPARE(m_a->text(), QString("abcdef"));
        QCOMPARE(m_a->cursorPosition(), 2);
        QVERIFY(m_a->isFirstResponder());
        QVERIFY(m_a->hasFocus());
        QVERIFY(m_posts->posts.isEmpty());
        QVERIFY(m_log.isEmpty());
        QTest::keyClicks(m_a, "x");
        QCOMPARE(m_a->text(), QString("abxcdef"));
    }

    void theBandHoldsTheAccessoryAndTheInputView()
    {
        // The bar and the picker stay hidden until A begins editing; then they fill the band at
        // the bottom.
        auto* bar = new QWidget;
        bar->resize(m_kit->window()->width(), 35);
        bar->setAutoFillBackground(true);
        bar->setStyleSheet("background: rgb(225,225,225);");
        // A push button would take the focus anywhere else.
        auto* finish = new QPushButton("完成", bar);
        finish->setObjectName("finish");
        finish->setGeometry(bar->width() - 50, 0, 50, 35);
        QSignalSpy finished(finish, &QPushButton::clicked);
        auto* picker = new PickerView;
        Regions regions;
        picker->setDataSource(&regions);
        picker->setDelegate(&regions);
        m_a->setInputAccessoryView(bar);
        m_a->setInputView(picker);
        QVERIFY(!bar->isVisible());

        QTest::mouseClick(m_a, Qt::LeftButton);
        QVERIFY(m_a->isFirstResponder());
        const QSize size = m_kit->window()->size();
        QVERIFY(bar->isVisible() && picker->isVisible());
        // The 35-high bar sits directly above the 216-high picker, so its top is at height - 251.
        QCOMPARE(QRect(bar->mapTo(m_kit->window(), QPoint(0, 0)), bar->size()),
                 QRect(0, size.height() - 216 - 35, size.width(), 35));
        QCOMPARE(QRect(picker->mapTo(m_kit->window(), QPoint(0, 0)), picker->size()),
                 QRect(0, size.height() - 216, size.width(), 216));
        QVERIFY(m_kit->window()->overlayLayer("keyboardLayer"));
        saveScreenshot(m_kit->window(), "Keyboard-inputView");

        m_posts->clear();
        // Clicking the bar's button, tapping the picker and scrolling it must all leave A editing,
        // with no keyboard post.
        QTest::mouseClick(finish, Qt::LeftButton);
        QCOMPARE(finished.count(), 1);
        const QRect province = picker->rectForComponent(0);
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(province.center().x(), picker->height() / 2 + 64));
        QWheelEvent wheel(QPointF(province.center().x(), 100), picker->mapToGlobal(QPointF(province.center().x(), 100)),
                          {}, QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(picker, &wheel);
        // Runs the picker's snap animation to its end on the scheduler.
        Scheduler::shared().advance(PickerView::SnapMs);
        QCOMPARE(picker->selectedRowInComponent(0), 3);
        QVERIFY(m_a->isFirstResponder());
        QVERIFY(m_a->hasFocus());
        QVERIFY(m_posts->posts.isEmpty());

        // The next field shows none of them.
        QTest::mouseClick(m_b, Qt::LeftButton);
        QVERIFY(m_b->isFirstResponder());
        QVERIFY(!bar->isVisible() && !picker->isVisible());
        // When B takes over, the accessory is hidden and is again a child of A.
        QCOMPARE(bar->parentWidget(), m_a);
    }

    void withoutAnInputViewTheBandPassesClicks()
    {
        // The accessory alone, without an input view, should not block clicks on the screen
        // beneath the band.
        auto* bar = new QWidget;
        bar->resize(m_kit->window()->width(), 35);
        m_a->setInputAccessoryView(bar);
        // A control of the screen that the band lies over.
        const QPoint inBand(m_kit->window()->width() / 2, m_kit->window()->height() - 100);
        auto* below = new Button(m_kit->view());
        below->setText("登录");
        below->setBackgroundColor(QColor(255, 138, 1));
        below->resize(200, 40);
        // mapFrom converts the window point into the button's parent's coordinates. Subtracting
        // half its 200 by 40 size centres the button on inBand.
        below->move(below->parentWidget()->mapFrom(m_kit->window(), inBand) - QPoint(100, 20));
        below->show();
        QSignalSpy clicked(below, &Button::clicked);

        QTest::mouseClick(m_a, Qt::LeftButton);
        QVERIFY(bar->isVisible());
        QTest::mouseClick(below, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        QVERIFY(m_a->isFirstResponder());
        // Nothing drawn over it either.
        QCOMPARE(m_kit->window()->grab().toImage().pixelColor(inBand + QPoint(-90, 0)), QColor(255, 138, 1));
    }

private:
    // Places the field at x 20, 300 wide and 40 high, and names it so the logs and the responder
    // checks can refer to it.
    TextField* addField(const QString& name, int y)
    {
        auto* field = new TextField(m_kit->view());
        field->setObjectName(name);
        field->setPlaceholderText(name);
        field->setGeometry(20, y, 300, 40);
        field->setDelegate(m_fieldLog.get());
        field->show();
        return field;
    }

    std::unique_ptr<KitScreen> m_kit;
    QStringList m_log;
    std::unique_ptr<FieldLog> m_fieldLog;
    // The "delete A" row sets this to null after deleting the field.
    TextField* m_a = nullptr;
    TextField* m_b = nullptr;
    QLabel* m_label = nullptr;
    std::unique_ptr<PostLog> m_posts;
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
