/*
 * Edits the router's nickname in a single table row. initArray seeds the row with startName, which
 * reads the local store's row for routerMac and falls back to routerModel. On "保存",
 * afterConfigurationFinished reads the row's content, runs checkName, then has save write the
 * store. Only when both succeed does it show success, post Notifi_RouterSetting and pop. The
 * router itself is never contacted.
 */
#include "RouterRenameViewController.h"

#include "RouterAdminPassword.h"
#include "app/widgets/EditClientDeverTableViewCell.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "service/NotificationNames.h"
#include "service/records/AppState.h"
#include "service/store/SQliteManage.h"
#include "service/util/StaticTool.h"

namespace {

// Longest nickname, in UTF-8 bytes, plus one.
constexpr int kNameLimit = 33;
// Background of the grouped table.
const QColor kBackground(239, 239, 244);

} // namespace

RouterRenameViewController::RouterRenameViewController() = default;

// Example: an unset routerMac gives routerModel, and so does a store row whose routerNickName is
// null or empty; only a non-empty nickname is returned.
QString RouterRenameViewController::startName()
{
    const RouterStatusModel& status = AppState::shared().routerStatus;
    const QString model = status.routerModel.value_or(QString());
    if (!status.routerMac)
        return model;
    const std::optional<QVariantMap> row = SQliteManage::sharedInstance().selectRouterMac(*status.routerMac);
    const QVariant nick = row ? row->value(QStringLiteral("routerNickName")) : QVariant();
    if (nick.isNull() || nick.toString().isEmpty())
        return model;
    return nick.toString();
}

void RouterRenameViewController::initArray()
{
    // afterConfigurationFinished reads the name back from this same model object at index 0.
    auto name = std::make_shared<EditClientModel>();
    name->title = QStringLiteral("路由器名称");
    name->content = startName();
    name->isEdit = true;
    name->isNumKeyBoard = false;
    m_array = { name };
}

void RouterRenameViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("路由器名称设置"));
    createNavLeftBtnByOrangeColor();
    createNavRightBtn(QStringLiteral("保存"));
    // initArray runs before the table exists, so the first reloadData already has the row.
    initArray();

    const QSize screen = Window::screenSize();
    auto* table = new TableView(TableView::Style::Grouped, view());
    table->setObjectName(QStringLiteral("tableView"));
    table->setGeometry(0, 0, screen.width(), screen.height());
    table->setBackgroundColor(kBackground);
    table->setRowHeight(RowHeight);
    table->setDataSource(this);
    table->setDelegate(this);
    m_tableView = table;
    table->reloadData();
}

void RouterRenameViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // The orange back button needs the white bar.
    navBarByWhiteColor();
}

int RouterRenameViewController::numberOfRowsInSection(TableView*, int)
{
    return int(m_array.size());
}

TableViewCell* RouterRenameViewController::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    EditClientDeverTableViewCell* cell = EditClientDeverTableViewCell::cellWithTableView(tableView);
    cell->setModel(m_array.value(indexPath.row));
    // The delegate is set on every dequeued cell, reused ones included.
    cell->setDelegate(this);
    return cell;
}

std::optional<int> RouterRenameViewController::heightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return RowHeight;
}

QString RouterRenameViewController::checkName(const QString& name)
{
    // Order matters: an empty name gets its own message before the character check sees it.
    if (name.isEmpty())
        return QStringLiteral("请输入路由器名称");
    if (!StaticTool::validateIntentUser(name))
        return QStringLiteral("设备名称中含有非法字符");
    // Refused at kNameLimit or more, so a length of 32 passes and 33 fails.
    if (StaticTool::getNSStringLength(name) >= kNameLimit)
        return QStringLiteral("设备名称英文不得超过32位，中文不得超过10位");
    return {};
}

void RouterRenameViewController::afterConfigurationFinished(QObject*)
{
    const std::shared_ptr<EditClientModel> row = m_array.value(0);
    // A missing row or null content becomes empty text, so checkName answers with the empty-name
    // message.
    const QString name = row && !row->content.isNull() ? row->content : QStringLiteral("");
    const QString message = checkName(name);
    if (!message.isEmpty()) {
        showProgressError(message);
        return;
    }
    // A refused write keeps the screen open with the typed name intact.
    if (!save(name)) {
        showProgressError(QStringLiteral("保存失败"));
        return;
    }
    // Shown before the pop: the message is for the settings hub and runs its time there.
    showProgressSuccess(QStringLiteral("保存成功"));
    // The hub reloads its table on this name and so rereads the nickname from the store.
    NotificationCenter::shared().post(QString(NotificationNames::Notifi_RouterSetting));
    popSelfAnimated(true);
}

bool RouterRenameViewController::save(const QString& name)
{
    const RouterStatusModel& status = AppState::shared().routerStatus;
    // The store refuses an empty MAC.
    const QString mac = status.routerMac.value_or(QStringLiteral(""));
    SQliteManage& store = SQliteManage::sharedInstance();
    // Example: the first save for a router with no row creates one with the admin name and decoded
    // password; later saves pass nullopt for both, so the stored credentials stay.
    if (store.isExistByRouterMac(mac)) {
        // Only the nickname: the store keeps the row's name and sealed password as they are, even a
        // password it cannot open just now.
        return store.inserRouterInfoToSqilte(mac, name, std::nullopt, std::nullopt);
    }
    // A new row gets the credentials the app holds, the password as typed (the store seals it).
    return store.inserRouterInfoToSqilte(mac, name, status.routerUserName.value_or(QStringLiteral("")),
                                         RouterAdminPassword::plain(status.routerPwd).value_or(QStringLiteral("")));
}
