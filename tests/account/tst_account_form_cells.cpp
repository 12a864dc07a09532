/*
 * Drives BaseTextFieldCell rows inside a real table owned by FormScreen, which each test pushes
 * onto a navigation controller in a fresh window. FormScreen serves as data source, delegate and
 * cell delegate, and hosts the verification-code flow. It forwards the cells' button on/off calls
 * to the flow, and gives the flow row 0's text as the phone and row 1's cell button as the code
 * button. Tests cover layout per row kind, reuse of pooled cells, the button's length rule, focus
 * sync, the region picker and the code request's count-down. A send observer records the last path
 * segment of each HTTP request.
 */
#include "TestEnvironment.h"
#include "account/BaseTextFieldCell.h"
#include "app/BaseNavigationController.h"
#include "app/BaseViewController.h"
#include "app/widgets/QTextField.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/SlideTransition.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/Window.h"
#include "service/NotificationNames.h"
#include "service/loaders/VerificationCodeFlow.h"
#include "service/net/HttpTool.h"

#include <QClipboard>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>

using Flow = VerificationCodeFlow;
using Row = std::shared_ptr<BaseFieldObject>;

namespace {

// The phone number typed in the count-down and pop tests. With it the emulator lets the flow go on
// to sendVerificationCode, as the count-down test's m_sent shows.
const QString kFreePhone = QStringLiteral("13912345678");

Row phoneRow()
{
    // Each row is 51 points tall, which the layout expectations rely on. The flag wrapper passed
    // last selects the row kind: number keyboard here, code button for codeRow, and secure entry
    // with the eye for passwordRow.
    return BaseFieldObject::objectWithTitle("手机号", "请输入手机号", 51, BaseFieldObject::NumKeyboard { true });
}
Row codeRow()
{
    return BaseFieldObject::objectWithTitle("验证码", "请输入验证码", 51, BaseFieldObject::Seccode { true });
}
Row passwordRow()
{
    return BaseFieldObject::objectWithTitle("密码", "请输入密码", 51, BaseFieldObject::Secure { true },
                                            BaseFieldObject::ShowPwd { true });
}
// Built field by field because there is no wrapper for a region row. Setting isRegion makes the
// cell give its field a picker instead of a keyboard.
Row regionRow()
{
    auto row = std::make_shared<BaseFieldObject>();
    row->title = "地区";
    row->placeholder = "请选择地区";
    row->cellHeight = 51;
    row->isRegion = true;
    return row;
}

// A form as the account screens build one: its rows in a table of BaseTextFieldCells, row 0 the phone
// and row 1 the code row, hosting the code flow with the registration's values.
class FormScreen final : public BaseViewController,
                         public TableViewDataSource,
                         public TableViewDelegate,
                         public BaseTextFieldDelegate,
                         public Flow::Host
{
public:
    // The rows are the shared model objects. Cells write the typed text into content and focus
    // into isFocus, so tests read the rows directly.
    explicit FormScreen(QList<Row> rows)
        : rows(std::move(rows))
    { }

    QList<Row> rows;
    TableView* table = nullptr;
    std::shared_ptr<Flow> flow;
    // The row number comes from rowOf, so a field whose cell is not found shows up as "begin -1".
    QStringList editing; // "begin <row>" and "end <row>" as the cells tell

    // Can return null when the table has no cell for the row, which codeButton checks. field()
    // dereferences without a check, so it is only called for rows on screen.
    BaseTextFieldCell* cell(int row) const
    {
        return qobject_cast<BaseTextFieldCell*>(table->cellForRowAtIndexPath({ 0, row }));
    }
    QTextField* field(int row) const { return cell(row)->textfield(); }
    Button* verificationBtn() const { return qobject_cast<Button*>(flow->verificationBtn()); }

protected:
    void viewDidLoad() override
    {
        // The flow is made before the table loads, so the cells' button callbacks forwarded
        // through changeButtonStuatsOn/Off always find a flow.
        flow = std::make_shared<Flow>(Flow::Config::registration(), this);
        table = new TableView(TableView::Style::Plain);
        auto* layout = new QVBoxLayout(view());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(table);
        table->setBackgroundColor(QColor(246, 246, 246));
        // With selection off, a tap only focuses the field, so the cells never show a selection
        // highlight.
        table->setAllowsSelection(false);
        table->setDataSource(this);
        table->setDelegate(this);
        table->reloadData();
    }
    void viewWillAppear(bool animated) override
    {
        BaseViewController::viewWillAppear(animated);
        // The flow is told when its host is on screen. On disappearing it is told the opposite,
        // and any progress overlay is dismissed so it does not outlive the form.
        flow->setHostShown(true);
    }
    void viewWillDisappear(bool animated) override
    {
        BaseViewController::viewWillDisappear(animated);
        flow->setHostShown(false);
        dismissProgress();
    }

    int numberOfRowsInSection(TableView*, int) override { return int(rows.size()); }
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& path) override
    {
        // A pooled cell may come back bound to another row. setBfo rebinds it to this row's model
        // and kind, as aPooledCellTakesTheNextRowsKind checks.
        BaseTextFieldCell* cell = BaseTextFieldCell::cellWithTableView(tableView);
        cell->setBfo(rows.at(path.row));
        cell->setDelegate(this);
        return cell;
    }
    std::optional<int> heightForRowAtIndexPath(TableView*, const IndexPath& path) override
    {
        return rows.at(path.row)->cellHeight;
    }

    void comeTextFieldDidBeginEditing(QTextField* field) override
    {
        editing << "begin " + QString::number(rowOf(field));
    }
    void cometextFieldDidEndEditing(QTextField* field) override { editing << "end " + QString::number(rowOf(field)); }
    // Cells decide the enable state from the edited text's length. The form only passes the
    // decision on to the flow, which owns the button's look.
    void changeButtonStuatsOn() override { flow->changeButtonStuatsOn(); }
    void changeButtonStuatsOff() override { flow->changeButtonStuatsOff(); }

    // Reads the model rather than the field, which works because the cell copies each edit into
    // content as it happens.
    QString phoneNumber() override { return rows.at(0)->content; }
    QObject* codeButton() override
    {
        BaseTextFieldCell* codeCell = cell(1);
        return codeCell ? codeCell->verificationBtn() : nullptr;
    }
    void applyButtonLook(QObject* button, const Flow::ButtonLook& look) override
    {
        BaseTextFieldCell::applyButtonLook(qobject_cast<Button*>(button), look);
    }
    void showOverlay(Flow::Overlay overlay, const QString& text) override
    {
        BaseTextFieldCell::showOverlay(this, overlay, text);
    }

private:
    // Scans only rows whose cell currently exists, and returns -1 if none holds the field.
    int rowOf(QTextField* field) const
    {
        for (int row = 0; row < rows.size(); ++row) {
            if (cell(row) && cell(row)->textfield() == field)
                return row;
        }
        return -1;
    }
};

// Stays at the bottom of the stack so each test can push a form over it and pop back.
class RootScreen final : public BaseViewController
{
};

} // namespace

class TestAccountFormCells : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_window = std::make_unique<Window>();
        m_nav = std::make_shared<BaseNavigationController>(std::make_shared<RootScreen>());
        m_window->setRootViewController(m_nav);
        m_window->makeKeyAndVisible();
        QApplication::setActiveWindow(m_window.get());
        m_sent.clear();
        // Keeps only the last path segment. For example, a request to ".../login/checkPhoneStatus"
        // is recorded as "checkPhoneStatus".
        HttpTool::setSendObserver(
            [this](const HttpTool::Sent& sent) { m_sent << QUrl(sent.url).path().section('/', -1); });
    }
    void cleanup()
    {
        // The form is released before the window and navigation controller that display it, and
        // the test environment goes last.
        m_form.reset();
        m_window.reset();
        m_nav.reset();
        m_env.reset();
    }

    void eachRowKindLaysOutItsViews_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QRect>("field");
        QTest::addColumn<QRect>("eye"); // empty: hidden
        QTest::addColumn<QRect>("code"); // empty: hidden
        QTest::addColumn<bool>("secure");
        QTest::addColumn<bool>("numberPad");
        // For example, at width 320 the phone and code fields are 260 wide and the code button
        // sits at x 230. The password field narrows to 250 so the 40-wide eye fits at x 260.
        const int w = Window::screenSize().width();
        QTest::newRow("phone") << 0 << QRect(20, 0, w - 60, 51) << QRect() << QRect() << false << true;
        QTest::newRow("code") << 1 << QRect(20, 0, w - 60, 51) << QRect() << QRect(w - 90, 10, 80, 30) << false << true;
        QTest::newRow("password with the eye")
            << 2 << QRect(20, 0, w - 70, 51) << QRect(w - 60, 0, 40, 40) << QRect() << true << false;
    }
    void eachRowKindLaysOutItsViews()
    {
        QFETCH(int, row);
        QFETCH(QRect, field);
        QFETCH(QRect, eye);
        QFETCH(QRect, code);
        QFETCH(bool, secure);
        QFETCH(bool, numberPad);
        showForm({ phoneRow(), codeRow(), passwordRow() });
        BaseTextFieldCell* cell = m_form->cell(row);
        QVERIFY(cell);
        QCOMPARE(cell->reuseIdentifier(), QString("textfieldCell"));
        QCOMPARE(cell->textfield()->geometry(), field);
        QCOMPARE(cell->showPwdBtn()->isVisible(), !eye.isEmpty());
        if (!eye.isEmpty())
            QCOMPARE(cell->showPwdBtn()->geometry(), eye);
        QCOMPARE(cell->verificationBtn()->isVisible(), !code.isEmpty());
        if (!code.isEmpty())
            QCOMPARE(cell->verificationBtn()->geometry(), code);
        // The placeholder shows, never the title.
        QCOMPARE(cell->textfield()->placeholderText(), m_form->rows.at(row)->placeholder);
        QCOMPARE(cell->textfield()->font().pixelSize(), 13);
        QCOMPARE(cell->textfield()->isSecureTextEntry(), secure);
        QCOMPARE(cell->textfield()->keyboardType() == TextField::KeyboardType::NumberPad, numberPad);
        // A number-pad row must also restrict input to digits, so both the keyboard type and the
        // input hint are checked.
        QCOMPARE(bool(cell->textfield()->inputMethodHints() & Qt::ImhDigitsOnly), numberPad);
    }

    void theCodeButtonStartsGreyAndDisabled()
    {
        showForm({ phoneRow(), codeRow() });
        Button* button = m_form->cell(1)->verificationBtn();
        QCOMPARE(button->text(), QString("获取验证码"));
        QCOMPARE(button->font().pixelSize(), 14);
        QCOMPARE(button->cornerRadius(), 5.0);
        QCOMPARE(button->backgroundColor(), QColor(224, 224, 224));
        QVERIFY(!button->isEnabled());
        // A cell never given a row must already show the closed-eye image, not only the cells the
        // table configured.
        BaseTextFieldCell unbound;
        QCOMPARE(unbound.showPwdBtn()->imageName(), QString("Login_eye_close"));
    }

    // A table hands a pooled cell to whatever row comes next.
    void aPooledCellTakesTheNextRowsKind()
    {
        BaseTextFieldCell cell;
        cell.setBfo(passwordRow());
        // Toggling the eye first leaves the cell revealed, so the later password row proves setBfo
        // restores secure entry and the closed-eye image.
        cell.OnClickShowPWDBtn(cell.showPwdBtn());
        cell.setBfo(codeRow());
        QVERIFY(!cell.textfield()->isSecureTextEntry());
        QVERIFY(cell.showPwdBtn()->isHidden());
        QVERIFY(!cell.verificationBtn()->isHidden());
        // With the eye hidden again, the field widens back to the code-row width of the screen
        // width minus 60.
        QCOMPARE(cell.textfield()->geometry().width(), Window::screenSize().width() - 60);
        cell.setBfo(regionRow());
        QVERIFY(cell.textfield()->picker());
        cell.setBfo(passwordRow());
        // After the region row, the password row must drop the picker as its input view and take
        // the keyboard back.
        QVERIFY(!cell.textfield()->inputView());
        QVERIFY(cell.textfield()->isSecureTextEntry());
        QCOMPARE(cell.showPwdBtn()->imageName(), QString("Login_eye_close"));
    }

    // The button goes on when the edited field holds 11 characters after the edit, whichever field
    // it is and however the edit came; off otherwise.
    void theCodeButtonFollowsTheEditedFieldsLength_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("cursor"); // -1: at the end
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("enabled");

        QTest::newRow("11th digit in the phone row") << 0 << "1380013800" << -1 << "type 0"
                                                     << "13800138000" << true;
        QTest::newRow("11th character in a password row") << 2 << "abcdefghij" << -1 << "type k"
                                                          << "abcdefghijk" << true;
        QTest::newRow("a 12th digit") << 0 << "13800138000" << -1 << "type 1"
                                      << "138001380001" << false;
        QTest::newRow("deleting the 12th") << 0 << "138001380001" << -1 << "backspace"
                                           << "13800138000" << true;
        QTest::newRow("deleting the 11th") << 0 << "13800138000" << -1 << "backspace"
                                           << "1380013800" << false;
        QTest::newRow("the 10th digit") << 0 << "138001380" << -1 << "type 0"
                                        << "1380013800" << false;
        // The cursor at 3 puts the typed 9 after "138", which makes "13890013800", 11 characters
        // long.
        QTest::newRow("the 11th digit typed in the middle") << 0 << "1380013800" << 3 << "type 9"
                                                            << "13890013800" << true;
        QTest::newRow("11 digits pasted into an empty row") << 0 << "" << -1 << "paste"
                                                            << "13800138000" << true;
    }
    void theCodeButtonFollowsTheEditedFieldsLength()
    {
        QFETCH(int, row);
        QFETCH(QString, before);
        QFETCH(int, cursor);
        QFETCH(QString, edit);
        QFETCH(QString, after);
        QFETCH(bool, enabled);
        showForm({ phoneRow(), codeRow(), passwordRow() });
        QTextField* field = m_form->field(row);
        // The starting text is set without key events, so the button state under test comes only
        // from the edit below.
        field->setText(before);
        QTest::mouseClick(field, Qt::LeftButton);
        QVERIFY(field->isFirstResponder());
        field->setCursorPosition(cursor < 0 ? int(before.size()) : cursor);
        if (edit.startsWith("type ")) {
            QTest::keyClicks(field, edit.mid(5));
        } else if (edit == "backspace") {
            QTest::keyClick(field, Qt::Key_Backspace);
        } else {
            // Pasting puts all 11 digits in at once, so the rule is checked for a bulk edit as
            // well as single keystrokes.
            QGuiApplication::clipboard()->setText("13800138000");
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        }
        QCOMPARE(field->text(), after);
        QCOMPARE(m_form->rows.at(row)->content, after);
        // The code button always lives in row 1, even when the edited field is the password in row
        // 2.
        Button* button = m_form->cell(1)->verificationBtn();
        QCOMPARE(button->isEnabled(), enabled);
        QCOMPARE(button->backgroundColor(),
                 BaseTextFieldCell::tintColor(enabled ? Flow::Tint::Orange : Flow::Tint::SystemGrey));
    }

    void contentAndFocusFollowTheFields()
    {
        showForm({ phoneRow(), codeRow(), passwordRow() });
        QTest::mouseClick(m_form->field(0), Qt::LeftButton);
        QVERIFY(m_form->rows.at(0)->isFocus);
        QTest::keyClicks(m_form->field(0), "139");
        QCOMPARE(m_form->rows.at(0)->content, QString("139"));
        QTest::mouseClick(m_form->field(2), Qt::LeftButton);
        QTest::keyClicks(m_form->field(2), "pw");
        QCOMPARE(m_form->rows.at(2)->content, QString("pw"));
        QCOMPARE(m_form->rows.at(0)->content, QString("139"));
        QVERIFY(!m_form->rows.at(0)->isFocus);
        QVERIFY(m_form->rows.at(2)->isFocus);
        // Moving focus from row 0 to row 2 must end row 0's editing before row 2 begins, with no
        // event for row 1.
        QCOMPARE(m_form->editing, QStringList({ "begin 0", "end 0", "begin 2" }));
        QCOMPARE(m_form->cell(2)->getInput(), QString("pw"));
    }

    // A cell waiting in the pool still holds its last row and that row's old text: another cell's edit
    // of the row must stick.
    void aPooledCellLeavesItsOldRowAlone()
    {
        showForm({ phoneRow() });
        // This second cell is bound to the same row model and hidden, as a pooled cell would be.
        // Its stale empty text must not overwrite the visible cell's edit.
        auto* pooled = new BaseTextFieldCell(m_form->view());
        pooled->setBfo(m_form->rows.at(0));
        pooled->hide();
        QTest::mouseClick(m_form->field(0), Qt::LeftButton);
        QTest::keyClicks(m_form->field(0), "139");
        QCOMPARE(m_form->rows.at(0)->content, QString("139"));

        // Taken from the pool, it holds no row until it gets its next one.
        pooled->prepareForReuse();
        QVERIFY(!pooled->bfo());
    }

    void editingEndsByTheDoneBarAndByReturn_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("完成") << "done";
        QTest::newRow("return key") << "return";
    }
    void editingEndsByTheDoneBarAndByReturn()
    {
        QFETCH(QString, how);
        showForm({ phoneRow(), codeRow() });
        QTextField* field = m_form->field(0);
        QTest::mouseClick(field, Qt::LeftButton);
        QVERIFY(m_form->rows.at(0)->isFocus);
        // The toolbar holding the done button must be on screen while the field edits. That button
        // is one of the two ways tried to end editing.
        QVERIFY(field->toolbar()->isVisible());
        if (how == "done")
            QTest::mouseClick(field->finish(), Qt::LeftButton);
        else
            QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(!field->isFirstResponder());
        // Ending editing must also hide the field's keyboard, not only give up first responder.
        QVERIFY(!Keyboard::existing(field)->isShown());
        QVERIFY(!m_form->rows.at(0)->isFocus);
        QCOMPARE(m_form->editing, QStringList({ "begin 0", "end 0" }));
    }

    void theEyeShowsOrHidesThePasswordAndDropsTheKeyboard()
    {
        showForm({ phoneRow(), codeRow(), passwordRow() });
        BaseTextFieldCell* cell = m_form->cell(2);
        QTest::mouseClick(cell->textfield(), Qt::LeftButton);
        QTest::keyClicks(cell->textfield(), "secret");
        // Revealing the password also ends editing, as the following checks show. The second tap
        // re-secures it and keeps the typed text.
        QTest::mouseClick(cell->showPwdBtn(), Qt::LeftButton);
        QVERIFY(!cell->textfield()->isSecureTextEntry());
        QCOMPARE(cell->showPwdBtn()->imageName(), QString("Login_eye_open"));
        QVERIFY(!cell->textfield()->isFirstResponder());
        QVERIFY(!m_form->rows.at(2)->isFocus);
        QTest::mouseClick(cell->showPwdBtn(), Qt::LeftButton);
        QVERIFY(cell->textfield()->isSecureTextEntry());
        QCOMPARE(cell->showPwdBtn()->imageName(), QString("Login_eye_close"));
        QCOMPARE(cell->textfield()->text(), QString("secret"));
    }

    void aRegionRowShowsThePickerUnderTheDoneBar()
    {
        showForm({ phoneRow(), codeRow(), regionRow() });
        QTextField* field = m_form->field(2);
        QTest::mouseClick(field, Qt::LeftButton);
        Keyboard* keyboard = Keyboard::existing(field);
        QVERIFY(keyboard && keyboard->firstResponder() == field);
        auto* picker = qobject_cast<PickerView*>(field->inputView());
        QVERIFY(picker && picker->isVisible());
        const QRect band = keyboard->shownFrame();
        QCOMPARE(QRect(picker->mapTo(m_window.get(), QPoint(0, 0)), picker->size()), band);
        QWidget* bar = field->toolbar();
        QVERIFY(bar->isVisible());
        // The done bar sits directly above the picker's band and spans its width, so the field's
        // toolbar stays visible over the picker.
        QCOMPARE(QRect(bar->mapTo(m_window.get(), QPoint(0, 0)), bar->size()),
                 QRect(0, band.top() - QTextField::ToolbarHeight, band.width(), QTextField::ToolbarHeight));
        QCOMPARE(picker->numberOfComponents(), 3);

        for (const auto& [component, row] :
             std::initializer_list<std::pair<int, int>> { { 0, 2 }, { 1, 1 }, { 2, 3 } }) {
            // Clicks a row's offset from the centre, where the current selection sits. A selection
            // of −1 counts as 0. For example, with height 216, row height 36 and selection 0, row
            // 2 is clicked at y = 108 + 72 = 180.
            const int y = picker->height() / 2
                + (row - qMax(0, picker->selectedRowInComponent(component))) * picker->rowHeightForComponent(component);
            QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->rectForComponent(component).center().x(), y));
            // Lets the picker's snap finish before the next column, because that column's choices
            // can depend on this one.
            Scheduler::shared().advance(PickerView::SnapMs);
        }
        QCOMPARE(field->regionCode(), QString("0_3_2_4"));
        QCOMPARE(field->text(), QString("河北唐山开平区"));
        saveScreenshot(m_window.get(), "BaseTextFieldCell-region-picker");
    }

    void theCodeButtonCountsDownOnTheFormsButton()
    {
        showForm({ phoneRow(), codeRow() });
        QList<QVariant> posts;
        QObject observer;
        NotificationCenter::shared().addObserver(NotificationNames::CountDown, &observer,
                                                 [&posts](const QVariant& object) { posts << object; });
        QTest::mouseClick(m_form->field(0), Qt::LeftButton);
        QTest::keyClicks(m_form->field(0), kFreePhone);
        Button* button = m_form->cell(1)->verificationBtn();
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(posts.size(), 1);
        // The click posts exactly one CountDown notification, with no object attached.
        QVERIFY(!posts.first().isValid());

        // The count-down starts only after real network replies, so the test polls for up to 15
        // seconds instead of advancing the scheduler.
        QTRY_COMPARE_WITH_TIMEOUT(button->text(), QString("重试(60)"), 15000);
        QCOMPARE(m_form->verificationBtn(), button);
        QVERIFY(!button->isEnabled());
        QCOMPARE(button->backgroundColor(), BaseTextFieldCell::tintColor(Flow::Tint::SystemGrey));
        QTRY_VERIFY_WITH_TIMEOUT(ProgressHUD::current() && ProgressHUD::current()->status() == "验证码获取成功", 15000);
        QCOMPARE(ProgressHUD::current()->style(), ProgressHUD::Style::Success);
        // The count-down runs on the scheduler's clock, where 3 seconds take 60 down to 57. A
        // further 57 seconds end it at 0 and restore the enabled orange button.
        Scheduler::shared().advance(3000);
        QCOMPARE(button->text(), QString("重试(57)"));
        saveScreenshot(m_window.get(), "BaseTextFieldCell-counting-down");

        Scheduler::shared().advance(57'000);
        QCOMPARE(button->text(), QString("获取验证码"));
        QVERIFY(button->isEnabled());
        QCOMPARE(button->backgroundColor(), BaseTextFieldCell::tintColor(Flow::Tint::Orange));
        // The status check must come before the code request, and each is sent exactly once.
        QCOMPARE(m_sent, QStringList({ "checkPhoneStatus", "sendVerificationCode" }));
    }

    // The user went back before the cloud answered the phone check: nothing may be texted to them,
    // whether the form is gone by then or still held by some other request of its own.
    void aFormPoppedDuringTheStatusCheckSendsNoCode_data()
    {
        QTest::addColumn<bool>("keptAlive");
        QTest::newRow("the form is freed") << false;
        QTest::newRow("the form is kept alive by another request") << true;
    }
    void aFormPoppedDuringTheStatusCheckSendsNoCode()
    {
        QFETCH(bool, keptAlive);
        // Delaying the status reply by 300 ms lets the test pop the form while the check is still
        // in flight.
        EmulatorServer::Fault slow;
        slow.delayMs = 300;
        m_env->emulator().setFault("/VT_Cloud_Encryption/login/checkPhoneStatus", slow);
        showForm({ phoneRow(), codeRow() });
        QTest::mouseClick(m_form->field(0), Qt::LeftButton);
        QTest::keyClicks(m_form->field(0), kFreePhone);
        QTest::mouseClick(m_form->cell(1)->verificationBtn(), Qt::LeftButton);
        QCOMPARE(m_sent, QStringList { "checkPhoneStatus" });

        // Weak references let the test watch the flow and screen die without keeping them alive
        // itself.
        const std::weak_ptr<Flow> flow = m_form->flow;
        const std::weak_ptr<ViewController> screen = m_form;
        std::function<void()> otherRequest;
        if (keptAlive)
            otherRequest = m_form->keepAlive([] {});
        m_form->back(nullptr);
        m_form.reset();
        Scheduler::shared().advance(SlideTransition::DurationMs);
        QCOMPARE(screen.expired(), !keptAlive);
        // Every request of the flow has been answered once nothing but its form holds it.
        QTRY_VERIFY_WITH_TIMEOUT(flow.use_count() == (keptAlive ? 1 : 0), 15000);
        QCOMPARE(m_sent, QStringList { "checkPhoneStatus" });
        QVERIFY(m_env->emulator().requestsFor("/VT_Cloud_Encryption/login/sendVerificationCode").isEmpty());
        QVERIFY(!ProgressHUD::current());
        if (keptAlive)
            QVERIFY(!flow.lock()->timer());
        otherRequest = nullptr;
        QVERIFY(screen.expired());
    }

private:
    void showForm(QList<Row> rows)
    {
        m_form = std::make_shared<FormScreen>(std::move(rows));
        // Pushed without animation, so the form is visible as soon as the push returns and tests
        // can touch its cells at once.
        m_nav->pushViewController(m_form, false);
        QVERIFY(m_form->isVisible());
    }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Window> m_window;
    std::shared_ptr<BaseNavigationController> m_nav;
    std::shared_ptr<FormScreen> m_form;
    QStringList m_sent;
};

QTEST_MAIN(TestAccountFormCells)
#include "tst_account_form_cells.moc"
