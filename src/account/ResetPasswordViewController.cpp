/*
 * Builds the password-reset screen as a paging scroll view with two tables: the phone form on the
 * first page and the e-mail form on the second. Each table is fed from its own list of field
 * records, and the submit methods read those records' content. The tab buttons and the pager's
 * resting offset keep m_pageIndex and the selected tab in step. Each submit checks its input,
 * takes a write token from beginWrite and sends one request. Its reply and failure handlers are
 * wrapped in keepAlive and capture that token. Sending the SMS code is left to a
 * VerificationCodeFlow, for which this screen is the host: it supplies the phone number, the code
 * button and the way its looks and overlays are shown.
 */
#include "ResetPasswordViewController.h"

#include "BaseTextFieldCell.h"
#include "FormInput.h"
#include "app/widgets/ViewAccessories.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewFrame.h"
#include "platform/ui/ViewTag.h"
#include "platform/ui/Window.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"
#include "service/records/cloud/RegisterModel.h"
#include "service/records/cloud/ResetModel.h"
#include "service/util/StaticTool.h"

#include <QJsonValue>

namespace {

// Shown for a failed request and also for any reply code the handlers do not know.
const QString kNoConnection = QStringLiteral("无法连接，请检查网络");
const QString kBadPhone = QStringLiteral("输入正确的手机号");
const QString kBadCode = QStringLiteral("验证码为6位数字");
const QString kResetFailed = QStringLiteral("重置密码失败");
const QColor kFormGrey(246, 246, 246);
// Every row of both forms gets this height, which heightForRowAtIndexPath reads back from the
// records.
constexpr int kRowHeight = 51;
// Room at the top of the view for the tab bar; the pager starts just below it.
constexpr int kTabBarRoom = 44;
constexpr int kTableTop = 10;
// Each table is the pager's height less this amount.
constexpr int kTableRoomBelow = 60;
constexpr int kFooterHeight = 70;
// The view's top in window coordinates after resetViewFrame; the parent's own top is subtracted
// from it there.
constexpr int kViewFrameTop = 60;
// Duration of tableView1's move to the full screen when any field starts editing.
constexpr int kEditingMs = 300;

} // namespace

using account::characters;
using account::isEmpty;
using account::present;

ResetPasswordViewController::ResetPasswordViewController() = default;

ResetPasswordViewController::~ResetPasswordViewController() = default;

// Order matters here. The pager must exist before makeTable, which sizes the tables from it and
// adds them to it. The records must exist before reloadData asks for row counts and cells. The
// flow comes last.
void ResetPasswordViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    QWidget* root = view();
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, kFormGrey);
    root->setPalette(palette);
    setTitle(QStringLiteral("密码找回"));

    const QSize screen = Window::screenSize();
    // The height the stack gives the view under its bar.
    const int viewHeight = screen.height() - NavigationBar::TotalHeight;
    auto* pager = new ScrollView(root);
    pager->setObjectName(QStringLiteral("scrollView"));
    pager->setGeometry(0, kTabBarRoom, screen.width(), viewHeight - kTabBarRoom);
    pager->setPagingEnabled(true);
    pager->setBounces(false);
    // Two screen widths wide, so paging rests either on the phone page at x 0 or on the e-mail
    // page at x W.
    pager->setContentSize(QSize(2 * screen.width(), 0));
    pager->setDelegate(this);
    m_scrollView = pager;

    m_tableView1 = makeTable(0);
    m_tableView1->setObjectName(QStringLiteral("tableView1"));
    m_tableView2 = makeTable(screen.width());
    m_tableView2->setObjectName(QStringLiteral("tableView2"));

    createNavLeftBtnByOrangeColor();
    // BtnClick turns a button's tag into a page by subtracting PhoneTabTag, so the phone tab must
    // come first and carry 8001, and the e-mail tab must carry 8002.
    m_btnArray = ViewAccessories::addTabBar(root, { QStringLiteral("通过手机"), QStringLiteral("通过邮箱") },
                                            [this](Button* button) { BtnClick(button); });

    initRows();
    m_commitButton = addFooter(m_tableView1, QStringLiteral("提 交"));
    connect(m_commitButton, &Button::clicked, this, &ResetPasswordViewController::commitRegister);
    m_emailButton = addFooter(m_tableView2, QStringLiteral("发送邮件"));
    connect(m_emailButton, &Button::clicked, this, &ResetPasswordViewController::commitEmailRegister);
    m_tableView1->reloadData();
    m_tableView2->reloadData();

    // Watches every subview and keeps none of their touches: fields and buttons still get theirs.
    auto* tap = new TapRecognizer(root);
    tap->setCancelsTouchesInView(false);
    // Any tap ends editing and puts the view back at its resting frame, undoing what editing
    // moved.
    connect(tap, &TapRecognizer::tapped, this, [this] {
        endEdit();
        resetViewFrame();
    });

    // Created after the tables, because the host calls it makes (codeButton, phoneNumber) read
    // tableView1 and the phone records.
    m_flow = std::make_shared<VerificationCodeFlow>(VerificationCodeFlow::Config::passwordReset(), this);
}

// Sizes the table from m_scrollView, so it cannot run before the pager exists. For example, a
// 600-high pager gives a table 540 high at y 10.
TableView* ResetPasswordViewController::makeTable(int x)
{
    auto* table = new TableView(TableView::Style::Plain);
    table->setGeometry(x, kTableTop, m_scrollView->width(), m_scrollView->height() - kTableRoomBelow);
    table->setBackgroundColor(kFormGrey);
    table->setAllowsSelection(false);
    table->setTableHeaderView(new QWidget);
    // Both tables share this controller as data source and delegate; the methods below tell them
    // apart by comparing against m_tableView1.
    table->setDataSource(this);
    table->setDelegate(this);
    m_scrollView->addSubview(table);
    return table;
}

// Returns the button so the caller can connect it. On a 375-wide screen the button is 375 × 59.77,
// starting 20 below the footer's top.
Button* ResetPasswordViewController::addFooter(TableView* table, const QString& title)
{
    const int width = Window::screenSize().width();
    auto* footer = new QWidget;
    footer->setObjectName(QStringLiteral("footer"));
    footer->resize(width, kFooterHeight);
    auto* button = new Button(footer);
    button->setText(title);
    button->setBackgroundColor(Qt::white);
    button->setTitleColor(themeOrange());
    button->setFont(SystemFont::boldOfSize(18));
    // 51 points on a 320-point screen.
    ViewFrame::setFrame(button, QRectF(0, 20, width, 0.159375 * width));
    table->setTableFooterView(footer);
    return button;
}

// The record order must match PhoneRow, because commitRegister and codeButton read the rows by
// those indices.
void ResetPasswordViewController::initRows()
{
    using F = BaseFieldObject;
    m_phoneArray = {
        F::objectWithTitle(QStringLiteral("手机号"), QStringLiteral("手机号"), kRowHeight, F::NumKeyboard { true }),
        F::objectWithTitle(QStringLiteral("验证码"), QStringLiteral("验证码"), kRowHeight, F::Seccode { true }),
        F::objectWithTitle(QStringLiteral("密码"), QStringLiteral("密码"), kRowHeight, F::Secure { true },
                           F::ShowPwd { true }),
        F::objectWithTitle(QStringLiteral("密码确认"), QStringLiteral("再次输入密码"), kRowHeight, F::Secure { true },
                           F::ShowPwd { true }),
    };
    m_emailArray = {
        F::objectWithTitle(QStringLiteral("邮箱地址"), QStringLiteral("注册邮箱"), kRowHeight,
                           F::NumKeyboard { false }),
    };
}

void ResetPasswordViewController::viewWillAppear(bool animated)
{
    // Shows the bar again and tells the flow its host is showing; viewDidDisappear undoes the
    // latter.
    BaseViewController::viewWillAppear(animated);
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(false, animated);
    navBarByWhiteColor();
    m_flow->setHostShown(true);
}

void ResetPasswordViewController::viewDidDisappear(bool animated)
{
    BaseViewController::viewDidDisappear(animated);
    // Drops any progress still up and marks the host as gone for the flow.
    dismissProgress();
    m_flow->setHostShown(false);
}

BaseTextFieldCell* ResetPasswordViewController::cell(TableView* table, int row)
{
    // Null when the table is missing, when the row's cell is not in view, or when the cell is not
    // a BaseTextFieldCell; every caller checks for this.
    return table ? qobject_cast<BaseTextFieldCell*>(table->cellForRowAtIndexPath({ 0, row })) : nullptr;
}

int ResetPasswordViewController::numberOfRowsInSection(TableView* tableView, int)
{
    // Any table other than m_tableView1 counts as the e-mail table.
    return int(tableView == m_tableView1 ? m_phoneArray.size() : m_emailArray.size());
}

TableViewCell* ResetPasswordViewController::cellForRowAtIndexPath(TableView* tableView, const IndexPath& path)
{
    BaseTextFieldCell* cell = BaseTextFieldCell::cellWithTableView(tableView);
    // The cell gets the record itself, taken from the list of the table it sits in; the submit
    // methods later read each record's content.
    cell->setBfo((tableView == m_tableView1 ? m_phoneArray : m_emailArray).at(path.row));
    cell->setDelegate(this);
    return cell;
}

std::optional<int> ResetPasswordViewController::heightForRowAtIndexPath(TableView*, const IndexPath& path)
{
    // Both tables read their heights from the phone records (array() is m_phoneArray). Since every
    // row is 51 high, the e-mail row 0 also gets 51.
    return array().at(path.row)->cellHeight;
}

void ResetPasswordViewController::scrollViewWillBeginDragging(TableView*)
{
    // Dragging either table ends editing.
    endEdit();
}

void ResetPasswordViewController::endEdit()
{
    // Does nothing before the view is loaded.
    if (isViewLoaded())
        TextField::endEditing(view());
}

void ResetPasswordViewController::BtnClick(Button* sender)
{
    const qint64 tag = ViewTag::tag(sender);
    ViewAccessories::setTabBarButtonSelect(view(), tag, m_btnArray);
    // Tag 8001 gives page 0 and 8002 gives page 1. The jump is not animated, and unlike a swipe it
    // leaves the view's frame as it is.
    m_pageIndex = int(tag - PhoneTabTag);
    m_scrollView->setContentOffset(QPoint(m_pageIndex * view()->width(), 0), false);
}

void ResetPasswordViewController::scrollViewDidEndDecelerating(ScrollView* scrollView)
{
    // Returns when the content is exactly one view wide, or when the view has no width, which
    // would divide by zero below.
    if (qAbs(scrollView->contentSize().width() - scrollView->width()) < 0.001 || scrollView->width() <= 0)
        return;
    // Integer division: at W = 375, an offset of 375 gives page 1 and any smaller offset gives
    // page 0.
    m_pageIndex = scrollView->contentOffset().x() / scrollView->width();
    ViewAccessories::setTabBarButtonSelect(view(), m_pageIndex + PhoneTabTag, m_btnArray);
    resetViewFrame();
}

// Worked example: if the parent's top sits at y 64 in its window, the view's y becomes 60 − 64 =
// −4, which puts its top at window y 60.
void ResetPasswordViewController::resetViewFrame()
{
    QWidget* root = view();
    const QSize screen = Window::screenSize();
    // The frame is meant in the window's coordinates, the bar's height included; the stack places
    // the view in its own area under the bar.
    const QWidget* parent = root->parentWidget();
    const int parentTop = parent ? parent->mapTo(parent->window(), QPoint(0, 0)).y() : 0;
    root->setGeometry(0, kViewFrameTop - parentTop, screen.width(), screen.height());
}

void ResetPasswordViewController::comeTextFieldDidBeginEditing(QTextField* textField)
{
    const QSize screen = Window::screenSize();
    const QRect editing(0, 0, screen.width(), screen.height());
    // Runs on every edit, whichever form holds the field; only phone rows go on to scroll below.
    ViewAnimation::animateFrame(m_tableView1, editing, { .durationMs = kEditingMs });

    // The phone form scrolls only as far as the edited row needs to show above the keyboard and its
    // "完成" bar: a row in sight moves nothing, and no row goes up under the tabs.
    int row = -1;
    // Finds the phone row that holds the field. Rows out of view have no cell and are skipped, and
    // an e-mail field matches no row.
    for (int r = 0; r < PhoneRowCount && row < 0; ++r) {
        if (BaseTextFieldCell* c = cell(m_tableView1, r); c && c->textfield() == textField)
            row = r;
    }
    const Keyboard* keyboard = Keyboard::existing(view());
    // Without a matching row, a keyboard or the pager, the table keeps its scroll position.
    if (row < 0 || !keyboard || !m_scrollView)
        return;
    const QRect rect = m_tableView1->rectForRowAtIndexPath({ 0, row });
    const int offset = m_tableView1->contentOffset().y();
    // -offset is the content's current top on screen. rect.bottom() + 1 is the row's exclusive
    // bottom, since QRect::bottom() is top + height − 1.
    const double move
        = account::moveInSight(-offset, rect.top(), rect.bottom() + 1, keyboard->coveredFrom(m_scrollView, textField));
    // The result is negated back into a content offset and clamped at 0, so the form never scrolls
    // down past its first row.
    const int wanted = qMax(0, int(-move));
    if (wanted != offset)
        m_tableView1->setContentOffset(QPoint(0, wanted), true);
}

// Checks run in a fixed order and the first failure wins. For example, a valid phone with a code
// of the wrong length returns kBadCode before the passwords are looked at.
QString ResetPasswordViewController::verificationInputInfo(const std::optional<QString>& phone,
                                                           const std::optional<QString>& seccode,
                                                           const std::optional<QString>& pwd,
                                                           const std::optional<QString>& confirmPwd)
{
    if (isEmpty(phone))
        return QStringLiteral("手机号不能为空");
    // The length is checked first; the format check runs only on a number of the right length.
    if (characters(*phone) != account::PhoneLength || !StaticTool::validateMobile(phone))
        return kBadPhone;
    if (isEmpty(seccode))
        return QStringLiteral("验证码不能为空");
    if (characters(*seccode) != account::CodeLength || !StaticTool::validateAuthenticationCode(seccode))
        return kBadCode;
    // An empty text from passwordProblem means the password passes.
    if (const QString problem = account::passwordProblem(pwd); !problem.isEmpty())
        return problem;
    if (isEmpty(confirmPwd))
        return QStringLiteral("请输入确认密码");
    if (*confirmPwd != *pwd)
        return QStringLiteral("两个密码不一致");
    return {};
}

// Validation comes before beginWrite, so a bad form never takes the write token. A null token
// means nothing is sent.
void ResetPasswordViewController::commitRegister()
{
    // Guards the indexed reads below.
    if (m_phoneArray.size() < PhoneRowCount)
        return;
    const QString phone = m_phoneArray.at(PhoneNumberRow)->content;
    const QString code = m_phoneArray.at(CodeRow)->content;
    const QString pwd = m_phoneArray.at(PasswordRow)->content;
    const QString confirm = m_phoneArray.at(ConfirmRow)->content;
    const QString message = verificationInputInfo(present(phone), present(code), present(pwd), present(confirm));
    if (!message.isEmpty()) {
        showProgressError(message);
        return;
    }
    auto write = beginWrite();
    if (!write)
        return;

    showProgress(QStringLiteral("提交中"));
    UsageAnalyticsClient::event(QStringLiteral("CLOUDUSER_RESETPW"));
    QueryParams params;
    params.insert(QStringLiteral("phone"), phone);
    // The new password goes out Base64-encoded; the code goes as typed.
    params.insert(QStringLiteral("newPsw"), StaticTool::encodeBase64String(pwd));
    params.insert(QStringLiteral("verificationCode"), code);
    // Both handlers capture write, so the token is held until one of them runs.
    NetWorkManage::sharedClient().WebResetPhonePswByPostHtppWithParams(
        params, keepAlive([this, write](const QJsonValue& reply) { phoneResetAnswered(reply); }),
        keepAlive([this, write](const std::optional<HttpTool::Error>&) { showProgressError(kNoConnection); }));
}

void ResetPasswordViewController::phoneResetAnswered(const QJsonValue& reply)
{
    // An unreadable reply becomes a default RegisterModel and takes the retState branch below.
    const auto record = RouterReply::record<RegisterModel>(reply).value_or(RegisterModel {});
    // On this path no analytics event is sent; events go out only when retState is 1.
    if (record.retState.intValue() != 1) {
        showProgressError(kNoConnection);
        return;
    }
    const int code = record.activeCode.intValue();
    // The event is sent before the switch, for every activeCode.
    UsageAnalyticsClient::event(code == 0 ? QStringLiteral("CLOUDUSER_RESETPW_SUCCESS")
                                          : QStringLiteral("CLOUDUSER_RESETPW_FAIL"));
    switch (code) {
    case 0:
        // Only while this screen is the top of its stack; "提交中" goes as the screen does.
        popSelfAnimated(true);
        break;
    case 1:
        showProgressError(QStringLiteral("该账号未注册"));
        break;
    case 2:
        showProgressError(QStringLiteral("验证码不正确"));
        break;
    case 3:
        showProgressError(QStringLiteral("验证码已失效，请重新获取"));
        break;
    default:
        // A code we do not know: say so rather than leave "提交中" spinning.
        showProgressError(kNoConnection);
        break;
    }
}

void ResetPasswordViewController::commitEmailRegister()
{
    // With no records, the empty address is passed on and then rejected there.
    requestForResetPwd(m_emailArray.isEmpty() ? QString() : m_emailArray.first()->content);
}

void ResetPasswordViewController::requestForResetPwd(const QString& email)
{
    // One reset at a time: the status below would otherwise stand for a request already out.
    if (isWriteOut())
        return;
    // Unlike the phone form, progress goes up before the checks, and the checks then replace it
    // with their error.
    showProgress(QStringLiteral("提交中"));
    if (email.isEmpty()) {
        showProgressError(QStringLiteral("邮箱地址不能为空"));
        return;
    }
    if (!StaticTool::validateEmail(email)) {
        showProgressError(QStringLiteral("请输入正确的邮箱地址"));
        return;
    }
    // A null token means nothing is sent, and the "提交中" shown above stays up.
    auto write = beginWrite();
    if (!write)
        return;
    QueryParams params;
    params.insert(QStringLiteral("loginMail"), email);
    NetWorkManage::sharedClient().WebResetPwdByGetHttpWithParams(
        params, keepAlive([this, write](const QJsonValue& reply) { emailResetAnswered(reply); }),
        keepAlive([this, write](const std::optional<HttpTool::Error>&) { showProgressError(kNoConnection); }));
}

void ResetPasswordViewController::emailResetAnswered(const QJsonValue& reply)
{
    // A reply without its wrapper reads as a record with nothing set.
    const auto record = RouterReply::record<ResetModel>(reply).value_or(ResetModel {});
    // An unreadable reply gives a default ResetModel, which takes whichever case its activeCode
    // reads as.
    switch (record.activeCode.intValue()) {
    case 0:
        // activeSta matters only for code 0, where any nonzero value counts as sent.
        if (record.activeSta.intValue() != 0) {
            showProgressSuccess(QStringLiteral("邮件已发送，请查看邮件重置密码"));
        } else {
            showProgressError(kResetFailed);
        }
        break;
    case 1:
        showProgressError(QStringLiteral("邮箱地址未注册"));
        break;
    case 2:
        showProgressError(QStringLiteral("该帐号未激活"));
        break;
    case 3:
        showProgressError(kResetFailed);
        break;
    default:
        // A code we do not know: say so rather than leave "提交中" spinning.
        showProgressError(kNoConnection);
        break;
    }
}

void ResetPasswordViewController::changeButtonStuatsOn()
{
    // This and changeButtonStuatsOff only forward the call to the flow.
    m_flow->changeButtonStuatsOn();
}

void ResetPasswordViewController::changeButtonStuatsOff()
{
    m_flow->changeButtonStuatsOff();
}

QString ResetPasswordViewController::phoneNumber()
{
    // The flow reads the phone number from the first record, PhoneNumberRow.
    return m_phoneArray.isEmpty() ? QString() : m_phoneArray.first()->content;
}

QObject* ResetPasswordViewController::codeButton()
{
    // Null while the code row is out of view.
    BaseTextFieldCell* codeCell = cell(m_tableView1, CodeRow);
    return codeCell ? codeCell->verificationBtn() : nullptr;
}

void ResetPasswordViewController::applyButtonLook(QObject* button, const VerificationCodeFlow::ButtonLook& look)
{
    // A button that is not a Button is passed on as null by qobject_cast.
    BaseTextFieldCell::applyButtonLook(qobject_cast<Button*>(button), look);
}

void ResetPasswordViewController::showOverlay(VerificationCodeFlow::Overlay overlay, const QString& text)
{
    BaseTextFieldCell::showOverlay(this, overlay, text);
}
