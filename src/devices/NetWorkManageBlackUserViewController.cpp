/*
 * Runs the blacklist screen on a DeviceRecordList it shares with its caller. viewDidLoad builds
 * the orange nav buttons, a grouped table over the whole screen and an empty-state picture and
 * text, then follows the list's changed signal. Edit mode is held twice: in m_isEditState and in
 * each record's isEditState flag, which the cell reads. enterEdit and cancelEdit flip both and
 * reload the table. In edit mode the right button hands the ticked records to an UnblockChain run,
 * and the run reports back through the Client overrides at the end.
 */
#include "NetWorkManageBlackUserViewController.h"

#include "NetWorkManageBlackUserTableViewCell.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <QLabel>

namespace {

// The back button shows this picture outside edit mode. enterEdit clears it for the text "取消", and
// cancelEdit puts it back.
const QString kBackImage = QStringLiteral("nav_back_orange");

// Makes a nav-bar button 30 high at the given width, in theme orange at 14 pt. The caller sets its
// alignment, its text or image, and its click handler.
Button* orangeButton(int width)
{
    auto* button = new Button;
    button->resize(width, 30);
    button->setTitleColor(BaseViewController::themeOrange());
    button->setFont(SystemFont::ofSize(14));
    return button;
}

} // namespace

// A null list becomes an empty one, so no method checks m_blockList before using it. A list that
// is given is shared, so its owner's refills reach this screen through the changed signal.
NetWorkManageBlackUserViewController::NetWorkManageBlackUserViewController(std::shared_ptr<DeviceRecordList> blockList)
    : m_blockList(blockList ? std::move(blockList) : std::make_shared<DeviceRecordList>())
{ }

NetWorkManageBlackUserViewController::~NetWorkManageBlackUserViewController() = default;

// asClient gives the run an empty client pointer whenever sharedFromThis yields no owner, so the
// screen is made through a shared_ptr here.
std::shared_ptr<NetWorkManageBlackUserViewController>
NetWorkManageBlackUserViewController::initWithClientListModel(std::shared_ptr<DeviceRecordList> blockList)
{
    return std::make_shared<NetWorkManageBlackUserViewController>(std::move(blockList));
}

void NetWorkManageBlackUserViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("黑名单"));
    auto* right = orangeButton(60);
    right->setObjectName(QStringLiteral("navRightButton"));
    right->setContentAlignment(Qt::AlignRight);
    right->setText(QStringLiteral("编辑"));
    // The same click means "编辑" or "解禁", depending on m_isEditState when it arrives.
    connect(right, &Button::clicked, this, [this, right] { afterConfigurationFinished(right); });
    navigationItem()->setRightBarButtonItem(std::make_unique<BarButtonItem>(right));
    m_rightBtn = right;

    QWidget* root = view();
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, QColor(246, 246, 246));
    root->setPalette(palette);
    root->setAutoFillBackground(true);

    auto* backButton = orangeButton(30);
    backButton->setObjectName(QStringLiteral("navLeftButton"));
    backButton->setContentAlignment(Qt::AlignLeft);
    backButton->setImageNamed(kBackImage);
    connect(backButton, &Button::clicked, this, [this, backButton] { back(backButton); });
    navigationItem()->setLeftBarButtonItem(std::make_unique<BarButtonItem>(backButton));
    m_backBtn = backButton;

    const QSize screen = Window::screenSize();
    auto* table = new TableView(TableView::Style::Grouped, root);
    table->setObjectName(QStringLiteral("tableView"));
    table->setGeometry(0, 0, screen.width(), screen.height());
    table->setBackgroundColor(QColor(246, 246, 246));
    table->setDataSource(this);
    table->setDelegate(this);
    m_tableView = table;

    // The empty picture is a square scaled from the screen height and centred across the width.
    // With an 812 x 375 screen: side = 150*812/1420 = 85 after integer division, and top =
    // int((812 - 117.19)/2) = 347. The text then sits at 347 + 100 = 447 and is 28 high.
    const int h = screen.height();
    const int side = 150 * h / 1420;
    const int top = int((h - 0.3125 * screen.width()) / 2);
    auto* image = new ImageView(QStringLiteral("no_user"), root);
    image->setObjectName(QStringLiteral("noBindingImg"));
    image->setGeometry((screen.width() - side) / 2, top, side, side);
    m_noBindingImg = image;
    auto* text = new QLabel(QStringLiteral("暂无黑名单用户"), root);
    text->setObjectName(QStringLiteral("noBindingText"));
    text->setTextFormat(Qt::PlainText);
    text->setFont(SystemFont::ofSize(14));
    text->setAlignment(Qt::AlignCenter);
    QPalette grey = text->palette();
    grey.setColor(QPalette::WindowText, QColor(153, 153, 153));
    text->setPalette(grey);
    text->setGeometry(0, top + 175 * h / 1420, screen.width(), 50 * h / 1420);
    m_noBindingText = text;

    // The connection is made after the table and labels exist, because listChanged touches all of
    // them. The first empty-state pass and load follow it.
    connect(m_blockList.get(), &DeviceRecordList::changed, this, &NetWorkManageBlackUserViewController::listChanged);
    sortArrayData();
    table->reloadData();
}

void NetWorkManageBlackUserViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    navBarByWhiteColor();
}

void NetWorkManageBlackUserViewController::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    // Applied again after the screen appears, on top of the first call made through sortArrayData
    // in viewDidLoad.
    updateRightButtonShown();
}

void NetWorkManageBlackUserViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    // A progress message or loading view still showing is taken down as the screen goes.
    dismissProgress();
    removeLoadingView();
}

// ---- states ----------------------------------------------------------------------------------------

void NetWorkManageBlackUserViewController::sortArrayData()
{
    // Nothing is sorted here. The right button is set by updateRightButtonShown, and the picture
    // and text show only while the list is empty. They are raised above the table, which covers
    // the whole view.
    const bool empty = m_blockList->isEmpty();
    updateRightButtonShown();
    m_noBindingImg->setVisible(empty);
    m_noBindingText->setVisible(empty);
    if (empty) {
        m_noBindingImg->raise();
        m_noBindingText->raise();
    }
}

void NetWorkManageBlackUserViewController::updateRightButtonShown()
{
    // The button is hidden only when the list is empty outside edit mode. In edit mode it stays
    // visible even after the last record is gone.
    m_rightBtn->setHidden(m_blockList->isEmpty() && !m_isEditState);
}

void NetWorkManageBlackUserViewController::changeRightButtonText()
{
    if (!m_isEditState)
        return;
    // The button text is the tick count: 3 ticked records give "解禁(3)" and none gives "解禁".
    // Outside edit mode the function returns early, so "编辑" is left as it is.
    const auto ticked = std::count_if(m_blockList->records().cbegin(), m_blockList->records().cend(),
                                      [](const ClientListModel& record) { return record.isSelected; });
    m_rightBtn->setText(ticked == 0 ? QStringLiteral("解禁") : QStringLiteral("解禁(%1)").arg(ticked));
}

void NetWorkManageBlackUserViewController::enterEdit()
{
    // The per-record flag must be set before reloadData, because cellForRowAtIndexPath passes each
    // record to setModel and the tick box follows that flag.
    for (ClientListModel& record : m_blockList->records())
        record.isEditState = true;
    // While editing, the back button shows "取消", and back() calls cancelEdit instead of popping
    // the screen.
    m_backBtn->setImageNamed(QString());
    m_backBtn->setText(QStringLiteral("取消"));
    m_isEditState = true;
    changeRightButtonText();
    m_tableView->setEditing(true);
    m_tableView->reloadData();
}

void NetWorkManageBlackUserViewController::cancelEdit()
{
    // The flag is cleared first, so the closing sortArrayData can hide the button for an empty
    // list. Every tick is cleared too, so the next edit starts with none.
    m_isEditState = false;
    for (ClientListModel& record : m_blockList->records()) {
        record.isEditState = false;
        record.isSelected = false;
    }
    m_backBtn->setText(QString());
    m_backBtn->setImageNamed(kBackImage);
    m_rightBtn->setText(QStringLiteral("编辑"));
    m_tableView->setEditing(false);
    m_tableView->reloadData();
    sortArrayData();
}

void NetWorkManageBlackUserViewController::listChanged()
{
    // New records come with both flags off: in edit mode they show an empty box.
    if (m_isEditState) {
        for (ClientListModel& record : m_blockList->records())
            record.isEditState = true;
    }
    m_tableView->reloadData();
    // The tick count is taken afresh from the list as it now stands.
    changeRightButtonText();
    sortArrayData();
}

void NetWorkManageBlackUserViewController::back(QObject* sender)
{
    // In edit mode the back button only leaves edit mode; the screen stays.
    if (m_isEditState) {
        cancelEdit();
        return;
    }
    BaseViewController::back(sender);
}

void NetWorkManageBlackUserViewController::afterConfigurationFinished(QObject*)
{
    if (!m_isEditState) {
        enterEdit();
        return;
    }
    removeBlackUserList();
}

void NetWorkManageBlackUserViewController::removeBlackUserList()
{
    // The ticked records are copied before the run starts. If none are ticked, the tap does
    // nothing and edit mode stays.
    QList<ClientListModel> selectBlockList;
    for (const ClientListModel& record : m_blockList->records()) {
        if (record.isSelected)
            selectBlockList.append(record);
    }
    if (selectBlockList.isEmpty())
        return;
    // If beginWrite yields no token, nothing is sent. Otherwise m_unblock holds the token until
    // stopped or finished resets it.
    auto write = beginWrite();
    if (!write)
        return;
    m_unblock = std::move(write);
    // The run gets the screen only as a weak pointer, while m_run keeps the run itself referenced.
    m_run = UnblockChain::start(selectBlockList, asClient(), screenRouter());
}

std::weak_ptr<UnblockChain::Client> NetWorkManageBlackUserViewController::asClient()
{
    const std::shared_ptr<ViewController> self = sharedFromThis();
    if (!self)
        return {};
    // This uses the shared_ptr aliasing constructor: it shares ownership of the whole controller
    // but points at its Client base, so the weak pointer expires with the controller.
    return std::shared_ptr<UnblockChain::Client>(self, static_cast<UnblockChain::Client*>(this));
}

// ---- table -----------------------------------------------------------------------------------------

int NetWorkManageBlackUserViewController::numberOfRowsInSection(TableView*, int)
{
    return int(m_blockList->size());
}

TableViewCell* NetWorkManageBlackUserViewController::cellForRowAtIndexPath(TableView* tableView,
                                                                           const IndexPath& indexPath)
{
    auto* cell = NetWorkManageBlackUserTableViewCell::cellWithTableView(tableView);
    // QList::value returns a default record for an out-of-range row, so a stale index shows an
    // empty row instead of reading past the list.
    cell->setModel(m_blockList->records().value(indexPath.row));
    return cell;
}

std::optional<int> NetWorkManageBlackUserViewController::heightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return NetWorkManageBlackUserTableViewCell::Height;
}

void NetWorkManageBlackUserViewController::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    QList<ClientListModel>& records = m_blockList->records();
    // A tap ticks or unticks only an in-range record that is in edit state. The visible cell is
    // refreshed in place without a reload. The row is always deselected afterwards.
    if (indexPath.row >= 0 && indexPath.row < records.size() && records[indexPath.row].isEditState) {
        ClientListModel& record = records[indexPath.row];
        record.isSelected = !record.isSelected;
        if (auto* cell
            = qobject_cast<NetWorkManageBlackUserTableViewCell*>(tableView->cellForRowAtIndexPath(indexPath)))
            cell->setModel(record);
    }
    tableView->deselectRowAtIndexPath(indexPath, true);
    changeRightButtonText();
}

// ---- what the run reports --------------------------------------------------------------------------

void NetWorkManageBlackUserViewController::showLoading()
{
    showLoadingView(QStringLiteral("加载中"));
}

void NetWorkManageBlackUserViewController::hideLoading()
{
    removeLoadingView();
}

void NetWorkManageBlackUserViewController::unblocked(const ClientListModel& device)
{
    QList<ClientListModel>& records = m_blockList->records();
    for (qsizetype row = 0; row < records.size(); ++row) {
        // Every ticked record whose MAC text matches loses its tick, not only the first; unticked
        // records are left alone. The rows all sit in section 0.
        if (records[row].isSelected && records[row].MAC.text() == device.MAC.text()) {
            records[row].isSelected = false;
            if (auto* cell = qobject_cast<NetWorkManageBlackUserTableViewCell*>(
                    m_tableView->cellForRowAtIndexPath(IndexPath { 0, int(row) })))
                cell->setModel(records[row]);
        }
    }
    changeRightButtonText();
}

void NetWorkManageBlackUserViewController::stopped(UnblockChain::Stop stop)
{
    // Releasing the token lets the next "解禁" start a new run. Edit mode stays, along with the
    // ticks of devices not yet unblocked. RefusedSilently shows no message.
    m_unblock.reset();
    switch (stop) {
    case UnblockChain::Stop::NotSignedIn:
        showProgressError(QStringLiteral("未登录"));
        break;
    case UnblockChain::Stop::Refused:
        showProgressError(QStringLiteral("删除失败"));
        break;
    case UnblockChain::Stop::RefusedSilently:
        break;
    case UnblockChain::Stop::Failed:
        showProgressError(QStringLiteral("连接路由器失败，请重试。"));
        break;
    }
}

void NetWorkManageBlackUserViewController::finished()
{
    m_unblock.reset();
    // The token is always released. Edit mode is left only while the screen is still on its stack.
    if (isOnStack())
        cancelEdit();
}
