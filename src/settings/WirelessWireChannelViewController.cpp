/*
 * Shows and sets the router's wireless channels. viewDidLoad builds the save button, two
 * placeholder rows and the table, then loads the router's record. loadReplied keeps the record,
 * rebuilds rows only for bands reading "ON" and fills in each row's channel. A row tap opens an
 * action sheet of that band's channels, and the pick is written into the row. "保存" asks for
 * confirmation, and the confirm button runs saveChannels, which builds the query through
 * saveParams. After a successful save it waits out the restart before leaving. m_validLoad gates
 * every save.
 */
#include "WirelessWireChannelViewController.h"

#include "SetWirelessCell.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/loaders/RouterRestartWait.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"
#include "service/records/AppState.h"
#include "service/records/router/SetChannelModel.h"

#include <QLabel>

namespace {

const QString kOn = QStringLiteral("ON");
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 30;

bool isOn(const ReplyValue& status)
{
    // Only the exact string "ON" counts. A number, a null or any other spelling reads as off.
    return status.value().isString() && status.value().toString() == kOn;
}

// The shown channel as sent: "自动" is 0.
QString sentChannel(const std::shared_ptr<ManageLoginModel>& row)
{
    // A missing row sends an empty value. Otherwise, for example, "6" sends "6" and "自动" (Auto)
    // sends "0".
    if (!row)
        return QStringLiteral("");
    if (row->content == WirelessWireChannelViewController::Auto)
        return QStringLiteral("0");
    return row->content.isNull() ? QStringLiteral("") : row->content;
}

QString shownChannel(int channel)
{
    // The inverse of sentChannel: a loaded 0 shows as Auto and saves back as "0".
    return channel == 0 ? WirelessWireChannelViewController::Auto : QString::number(channel);
}

} // namespace

WirelessWireChannelViewController::WirelessWireChannelViewController() = default;

Button* WirelessWireChannelViewController::rightBtn() const
{
    return m_rightBtn.data();
}

WirelessWireChannelViewController::~WirelessWireChannelViewController() = default;

QStringList WirelessWireChannelViewController::channels24G()
{
    QStringList list;
    for (int channel = 1; channel <= 13; ++channel)
        list.append(QString::number(channel));
    return list;
}

QStringList WirelessWireChannelViewController::channels5G()
{
    // The 5G choices are a fixed list of 13 channels.
    return { "36", "40", "44", "48", "52", "56", "60", "64", "149", "153", "157", "161", "165" };
}

QueryParams WirelessWireChannelViewController::saveParams(const WireChannelModel& record,
                                                          const QList<std::shared_ptr<ManageLoginModel>>& rows)
{
    std::shared_ptr<ManageLoginModel> row24;
    std::shared_ptr<ManageLoginModel> row5;
    // Rows are matched by title. If a title appears twice, the later row wins.
    for (const auto& row : rows) {
        if (row->title == Title24G)
            row24 = row;
        else if (row->title == Title5G)
            row5 = row;
    }
    QueryParams params;
    // Only bands reading "ON" go into the query. For example, both bands on, with rows "6" and
    // Auto, send STATUS=ON, CHANNEL=6, STATUS_5G=ON and INIC_CHANNEL=0. With both bands off, the
    // query is empty.
    if (isOn(record.STATUS)) {
        params.insert(QStringLiteral("STATUS"), record.STATUS.text());
        params.insert(QStringLiteral("CHANNEL"), sentChannel(row24));
    }
    if (isOn(record.STATUS_5G)) {
        params.insert(QStringLiteral("STATUS_5G"), record.STATUS_5G.text());
        params.insert(QStringLiteral("INIC_CHANNEL"), sentChannel(row5));
    }
    return params;
}

void WirelessWireChannelViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("无线信道"));
    createNavLeftBtnByOrangeColor();

    // The screen's own save button: smaller type than the kit's, and hidden while there is no row. The
    // bar shows its items afresh at each refresh, so the button hides inside a holder of its own.
    auto* holder = new QWidget;
    holder->resize(kButtonWidth, kButtonHeight);
    auto* button = new Button(holder);
    button->setObjectName(QStringLiteral("navRightButton"));
    button->setGeometry(0, 0, kButtonWidth, kButtonHeight);
    button->setText(QStringLiteral("保存"));
    button->setTitleColor(themeOrange());
    button->setFont(SystemFont::ofSize(12));
    button->setContentAlignment(Qt::AlignRight);
    connect(button, &Button::clicked, this, [this, button] { afterConfigurationFinished(button); });
    navigationItem()->setRightBarButtonItem(std::make_unique<BarButtonItem>(holder));
    // loadReplied hides this button when no band row remains.
    m_rightBtn = button;

    // Before any load m_validLoad is false, so both rows show, with empty content.
    buildRows();
    m_dataArray1 = channels24G();
    m_dataArray2 = channels5G();

    const QSize screen = Window::screenSize();
    auto* table = new TableView(TableView::Style::Grouped, view());
    table->setObjectName(QStringLiteral("tableView"));
    table->setGeometry(0, 0, screen.width(), screen.height());
    table->setDataSource(this);
    table->setDelegate(this);
    m_tableView = table;
    table->reloadData();
    // Loads after the table exists, so loadReplied can redraw it.
    getWireChannelInfo();
}

void WirelessWireChannelViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    navBarByWhiteColor();
}

void WirelessWireChannelViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    // Clears both the progress message and the loading overlay, so neither outlives the screen.
    dismissProgress();
    removeLoadingView();
}

void WirelessWireChannelViewController::reloadTable()
{
    if (m_tableView)
        m_tableView->reloadData();
}

// A band's row is there while nothing valid is loaded, or while its band reads "ON".
void WirelessWireChannelViewController::buildRows()
{
    // Example: after a valid load with STATUS "ON" and STATUS_5G off, only the 2.4G row remains.
    // The rows are new objects each time, so any channel picked earlier is dropped until
    // loadReplied fills them again.
    const bool loaded = m_validLoad && m_wireChannelModel;
    m_dataArray.clear();
    if (!loaded || isOn(m_wireChannelModel->STATUS)) {
        auto row = std::make_shared<ManageLoginModel>();
        row->title = Title24G;
        m_dataArray.append(row);
    }
    if (!loaded || isOn(m_wireChannelModel->STATUS_5G)) {
        auto row = std::make_shared<ManageLoginModel>();
        row->title = Title5G;
        m_dataArray.append(row);
    }
}

std::shared_ptr<ManageLoginModel> WirelessWireChannelViewController::rowTitled(const QString& title) const
{
    // Returns the first row with that title, or null.
    for (const auto& row : m_dataArray) {
        if (row->title == title)
            return row;
    }
    return nullptr;
}

// ---- loading ------------------------------------------------------------------------------------------

void WirelessWireChannelViewController::getWireChannelInfo()
{
    // On a transport error only the message shows. m_validLoad and the rows stay as they were.
    showProgress(QStringLiteral("加载中..."));
    routerRequests().WirelessWireChannelGetHttpWithParams(
        std::nullopt, keepAlive([this](const QJsonValue& reply) { loadReplied(reply); }),
        keepAlive(
            [this](const std::optional<HttpTool::Error>&) { showProgressError(QStringLiteral("加载数据超时")); }));
}

void WirelessWireChannelViewController::loadReplied(const QJsonValue& reply)
{
    // Kept whatever it says; a reply without the record reads as one with nothing in it.
    m_wireChannelModel = RouterReply::record<WireChannelModel>(reply).value_or(WireChannelModel {});
    // An ALREADYLOGIN of 0 marks the load invalid. The record is kept, but the rows and button are
    // left unchanged, and saving is refused.
    if (m_wireChannelModel->ALREADYLOGIN == 0) {
        m_validLoad = false;
        showProgressError(QStringLiteral("加载数据失败"));
        return;
    }
    m_validLoad = true;
    buildRows();
    if (m_rightBtn)
        m_rightBtn->setHidden(m_dataArray.isEmpty());
    // Only bands that kept a row get their channel. A band turned off has no row to fill.
    if (const auto row = rowTitled(Title24G))
        row->content = shownChannel(m_wireChannelModel->CHANNEL);
    if (const auto row = rowTitled(Title5G))
        row->content = shownChannel(m_wireChannelModel->INIC_CHANNEL);
    reloadTable();
    dismissProgress();
}

// ---- rows and choices ---------------------------------------------------------------------------------

int WirelessWireChannelViewController::numberOfRowsInSection(TableView*, int)
{
    return int(m_dataArray.size());
}

TableViewCell* WirelessWireChannelViewController::cellForRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    auto* cell = new SetWirelessCell;
    // An out-of-range row gives a null pointer, which leaves the cell blank.
    if (const auto row = m_dataArray.value(indexPath.row)) {
        cell->titleLabel()->setText(row->title);
        cell->content()->setText(row->content);
    }
    return cell;
}

std::optional<int> WirelessWireChannelViewController::heightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return RowHeight;
}

void WirelessWireChannelViewController::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const auto row = m_dataArray.value(indexPath.row);
    if (!row)
        return;
    QStringList entries;
    qint64 tag = 0;
    if (row->title == Title24G) {
        entries = m_dataArray1;
        tag = Sheet24GTag;
    } else if (row->title == Title5G) {
        entries = m_dataArray2;
        tag = Sheet5GTag;
    } else {
        return;
    }
    // The tag tells actionSheet which band the sheet belongs to.
    auto* sheet = new ActionSheet(QString(), this, Auto, QString(), entries);
    sheet->setTag(tag);
    sheet->show();
}

void WirelessWireChannelViewController::actionSheet(ActionSheet* sheet, int buttonIndex)
{
    const bool is24G = sheet->tag() == Sheet24GTag;
    // Sheets with any other tag are ignored.
    if (!is24G && sheet->tag() != Sheet5GTag)
        return;
    const QStringList& entries = is24G ? m_dataArray1 : m_dataArray2;
    const auto row = rowTitled(is24G ? Title24G : Title5G);
    if (!row)
        return;
    // An index inside the entries picks that channel. Any other index sets the row to Auto.
    row->content = buttonIndex >= 0 && buttonIndex < entries.size() ? entries[buttonIndex] : Auto;
    reloadTable();
}

// ---- saving -------------------------------------------------------------------------------------------

void WirelessWireChannelViewController::afterConfigurationFinished(QObject*)
{
    // Without a valid load the request would carry "(null)" for every key, and the router would restart
    // its radios as if channels had been saved.
    if (!m_validLoad) {
        showProgressError(QStringLiteral("加载数据失败"));
        return;
    }
    auto* alert = new AlertView(QString(), QStringLiteral("无线网络将重启，并导致设备暂时失去此连接，是否修改？"), this,
                                QStringLiteral("取消"), { QStringLiteral("确定") });
    alert->show();
}

void WirelessWireChannelViewController::alertView(AlertView*, int buttonIndex)
{
    // Only button index 1 saves. Every other index does nothing.
    if (buttonIndex == 1)
        saveChannels();
}

void WirelessWireChannelViewController::saveChannels()
{
    // Checked again at confirm time, because the state may have changed while the alert was open.
    if (!m_validLoad || !m_wireChannelModel)
        return;
    auto write = beginWrite();
    // When beginWrite refuses, nothing is sent and no overlay is shown.
    if (!write)
        return;
    const QueryParams params = saveParams(*m_wireChannelModel, m_dataArray);
    showLoadingView(QStringLiteral("加载中..."));
    UsageAnalyticsClient::event(QStringLiteral("CHANNEL_SET_CONFIRM"));
    routerRequests().WirelessWireChannelSetHttpWithParams(
        params, keepAlive([this, write](const QJsonValue& reply) {
            // Any reply counts as answered. The save counts as done only when the WlessChresult
            // outcome is accepted. A transport error reports "设置超时" instead of "设置失败".
            saveReplied(true, RouterReply::outcome<SetChannelModel>(reply, &SetChannelModel::WlessChresult).accepted(),
                        write);
        }),
        keepAlive([this, write](const std::optional<HttpTool::Error>&) { saveReplied(false, false, write); }));
}

void WirelessWireChannelViewController::saveReplied(bool answered, bool saved, const WriteToken& write)
{
    removeLoadingView();
    if (!saved) {
        UsageAnalyticsClient::event(QStringLiteral("CHANNEL_SET_SEND_FAIL"));
        showProgressError(answered ? QStringLiteral("设置失败") : QStringLiteral("设置超时"));
        return;
    }
    UsageAnalyticsClient::event(QStringLiteral("CHANNEL_SET_SEND_SUCCESS"));
    // The restart overlay stays until the wait ends. The check then chooses where the screen goes.
    showLoadingView(QStringLiteral("重启中..."));
    // A remote router's screen goes back to the list it came from once the router is seen again; any
    // other end (a local router, or no answer) goes home, since the phone may be on another network.
    auto waited = keepAlive([this] { removeLoadingView(); });
    auto checked = keepAlive([this, write](bool reached) {
        if (reached && AppState::shared().routerStatus.isRemote)
            popSelfAnimated(true);
        else
            goHomeRefreshVC();
        // Cleared at every end of the wait, whichever way the screen leaves.
        AppState::shared().routerStatus.isRouterLogin = false;
    });
    RouterRestartWait::start(RestartSeconds, std::move(waited), std::move(checked));
}
