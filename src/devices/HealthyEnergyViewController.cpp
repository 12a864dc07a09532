/*
 * Runs the energy-saving screen: a switch row, then the router's rules, with add, edit and
 * multi-delete. viewDidLoad builds the navigation buttons and table, reads the switch state from
 * AppState, asks the router for the rules and makes an empty-state view. hasItemList keeps the
 * empty view, "编辑" and the table in step with showsRules. Rows and each editor pushed by
 * jumpToHealthyDateVC share records and the list with m_dataArray. Notifications reload the list
 * after an editor saves and follow the switch result. Deletes run through PowerSaveDeleteChain,
 * with a write token held in m_delete until finished.
 */
#include "HealthyEnergyViewController.h"

#include "HealthyDateViewController.h"
#include "HealthyEnergyTableViewCell.h"
#include "SwitchTableViewCell.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/NotificationNames.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"
#include "service/records/AppState.h"
#include "service/records/ModelMapper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString kBackImage = QStringLiteral("nav_back_orange");
const QColor kDisabledGrey(224, 224, 224);
constexpr int kButtonHeight = 30;
constexpr int kButtonWidth = 40;
// Width of the "删除(n)" button, wider than the plain labels. The right bar item is sized for one
// plain button plus this width.
constexpr int kMarkedButtonWidth = 60;

// Firmware that cannot switch energy saving, whatever the comparison says.
const QStringList kFixedVersions {
    QStringLiteral("V41.2.1.2"), QStringLiteral("V41.2.1.8"), QStringLiteral("V1.0.2.1"),  QStringLiteral("V1.0.1.11"),
    QStringLiteral("V1.0.0.7"),  QStringLiteral("V1.0.0.12"), QStringLiteral("V1.0.0.15"), QStringLiteral("V6.0.0.4"),
    QStringLiteral("V7.0.0.1"),  QStringLiteral("V41.1.1.5"), QStringLiteral("V6.0.0.2"),  QStringLiteral("V6.0.0.3"),
    QStringLiteral("V41.1.1.9"), QStringLiteral("V41.1.1.6"),
};

// Every navigation button gets the same height, orange title and 14-point font; the caller sets
// its width, text and name.
Button* navButton(int width)
{
    auto* button = new Button;
    button->setFixedSize(width, kButtonHeight);
    button->setTitleColor(BaseViewController::themeOrange());
    button->setFont(SystemFont::ofSize(14));
    return button;
}

} // namespace

HealthyEnergyViewController::HealthyEnergyViewController()
    : m_dataArray(std::make_shared<PowerSaveList>())
    , m_switchModel(std::make_shared<SwitchModel>())
{ }

HealthyEnergyViewController::~HealthyEnergyViewController()
{
    // The observer callbacks capture this, so they must be gone before the screen is.
    NotificationCenter::shared().removeObserver(this);
}

bool HealthyEnergyViewController::isSupportSixItems(const std::optional<QString>& version)
{
    // The fixed list wins over the comparison: a listed version is unsupported even when it
    // compares as new enough.
    if (version && kFixedVersions.contains(*version))
        return false;
    // A missing version goes on to versionComparison, which counts it as supported.
    return versionComparison(version, ReferenceVersion);
}

bool HealthyEnergyViewController::versionComparison(const std::optional<QString>& version, const QString& reference)
{
    // An unknown version counts as new enough.
    if (!version)
        return true;
    // Every 'V' is removed, not only a leading one. Parts that are not numbers read as 0.
    const QStringList mine = QString(*version).remove(QLatin1Char('V')).split(QLatin1Char('.'));
    const QStringList theirs = QString(reference).remove(QLatin1Char('V')).split(QLatin1Char('.'));
    // Parts are compared as numbers from the left, and the first difference decides. Example:
    // V41.2.1 against V41.2.2 gives 41 = 41, 2 = 2, then 1 < 2, so false.
    for (qsizetype i = 0; i < mine.size() && i < theirs.size(); ++i) {
        const int a = mine.at(i).toInt();
        const int b = theirs.at(i).toInt();
        if (a < b)
            return false;
        if (a > b)
            return true;
    }
    // Every component compared was equal: the router's version ran out (V21.4.5), or the reference
    // did (V21.4.5.5.1). Both count as equal.
    return true;
}

QList<QString> HealthyEnergyViewController::deleArray() const
{
    // Before any delete there is no run, and the list is empty.
    return m_run ? m_run->deleArray() : QList<QString>();
}

void HealthyEnergyViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("健康节能"));

    auto* back = navButton(30);
    back->setObjectName(QStringLiteral("navLeftButton"));
    back->setContentAlignment(Qt::AlignLeft);
    back->setImageNamed(kBackImage);
    // The lambda calls the member back(), passing the local button of the same name as the sender.
    connect(back, &Button::clicked, this, [this, back] { this->back(back); });
    navigationItem()->setLeftBarButtonItem(std::make_unique<BarButtonItem>(back));
    m_leftBtn = back;

    // "编辑" left of "添加": both in one bar item, "添加" outermost.
    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* edit = navButton(kButtonWidth);
    edit->setObjectName(QStringLiteral("editBtn"));
    edit->setText(QStringLiteral("编辑"));
    // The button stays hidden until hasItemList finds rules to show.
    edit->setHidden(true);
    connect(edit, &Button::clicked, this, [this] {
        // m_isEditStats is set before changeButtonStats, whose reloadData builds the rows with
        // setIsEditType from it.
        m_isEditStats = true;
        changeButtonStats();
    });
    auto* right = navButton(kButtonWidth);
    right->setObjectName(QStringLiteral("navRightButton"));
    right->setContentAlignment(Qt::AlignRight);
    right->setText(QStringLiteral("添加"));
    // One handler serves both modes: rightTapped adds or deletes depending on m_isEditStats.
    connect(right, &Button::clicked, this, [this] { rightTapped(); });
    row->addWidget(edit);
    row->addWidget(right);
    // The 40 + 60 width leaves room for the right button to grow to the wide "删除(n)" width.
    buttons->setFixedSize(kButtonWidth + kMarkedButtonWidth, kButtonHeight);
    row->setAlignment(Qt::AlignRight);
    navigationItem()->setRightBarButtonItem(std::make_unique<BarButtonItem>(buttons));
    m_editBtn = edit;
    m_rightBtn = right;

    QWidget* root = view();
    auto* table = new TableView(TableView::Style::Plain, root);
    table->setObjectName(QStringLiteral("tableView"));
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table);
    table->setDataSource(this);
    table->setDelegate(this);
    table->setTableFooterView(new QWidget);
    m_tableView = table;

    // initSwitchModel needs m_rightBtn, so it runs after the buttons exist. hasItemList, run from
    // the list reply, uses m_hasView, which addHasView makes right after the request is sent.
    initSwitchModel();
    powerSaveListNetWork();
    addHasView();
    table->reloadData();

    // The editor posts Notifi_HealthyEnergy after a successful save.
    NotificationCenter::shared().addObserver(NotificationNames::Notifi_HealthyEnergy, this,
                                             [this](const QVariant&) { freshenTableview(); });
    // The result is read as a map with "accepted" and "energyOn" entries.
    NotificationCenter::shared().addObserver(NotificationNames::Notifi_HealthChangeResult, this,
                                             [this](const QVariant& result) { healthChangeResult(result); });
}

void HealthyEnergyViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    navBarByWhiteColor();
}

void HealthyEnergyViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    dismissProgress();
    removeLoadingView();
}

void HealthyEnergyViewController::didLeaveStack()
{
    BaseViewController::didLeaveStack();
    // Once off the stack, the screen no longer reloads the list or follows switch results.
    NotificationCenter::shared().removeObserver(this);
    // The switch row's question leaves with the screen, unanswered: nothing is switched.
    for (AlertView* alert : AlertView::visibleAlerts()) {
        // Only alerts whose delegate is a widget inside this screen's view are dismissed, through
        // their cancel index and without animation.
        auto* asker = dynamic_cast<QWidget*>(alert->delegate());
        if (asker && isViewLoaded() && view()->isAncestorOf(asker))
            alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
    }
}

void HealthyEnergyViewController::initSwitchModel()
{
    const RouterStatusModel& status = AppState::shared().routerStatus;
    m_switchModel->title = SwitchTableViewCell::EnergySavingTitle;
    m_switchModel->content = QStringLiteral("您可根据实际需要设置降低功率的时间段，以减少无线的辐射");
    // The switch shows as on whenever routerCrossOpen is anything but "ON"; for example, "OFF"
    // shows it on.
    m_switchModel->isOpen = status.routerCrossOpen != QStringLiteral("ON");
    m_switchModel->isHidden = false;
    // On unsupported firmware the switch row is hidden and the screen acts as if saving were on,
    // so rules can still be added and shown.
    if (!isSupportSixItems(status.routerSwver)) {
        m_switchModel->isOpen = true;
        m_switchModel->isHidden = true;
    }
    // "添加" is offered only while the switch is on.
    m_rightBtn->setHidden(!m_switchModel->isOpen);
}

void HealthyEnergyViewController::addHasView()
{
    const QSize screen = Window::screenSize();
    const int w = screen.width();
    const int h = screen.height();
    auto* image = new ImageView(QStringLiteral("no_setting"));
    image->sizeToFit();
    const QSize picture = image->size();
    // The empty view is the image plus margins of 1/16 of the screen width and 0.0704 of its
    // height. On a 320-wide screen the image moves to x = 10, half of the 20-point margin, so it
    // sits centred horizontally.
    const int viewW = picture.width() + int(0.0625 * w);
    const int viewH = picture.height() + int(0.0704 * h);
    auto* empty = new QWidget(view());
    empty->setObjectName(QStringLiteral("hasView"));
    // The view is centred on the screen, not on the table.
    empty->setGeometry((w - viewW) / 2, (h - viewH) / 2, viewW, viewH);
    image->setParent(empty);
    image->move(int(0.03125 * w), int(0.0088 * h));
    auto* text = new QLabel(QStringLiteral("暂无设置"), empty);
    text->setObjectName(QStringLiteral("hasViewText"));
    text->setFont(SystemFont::ofSize(14));
    text->setAlignment(Qt::AlignCenter);
    QPalette grey = text->palette();
    grey.setColor(QPalette::WindowText, QColor(145, 145, 145));
    text->setPalette(grey);
    // The caption sits 5 points under the image and spans the full width of the view.
    text->setGeometry(0, image->y() + picture.height() + 5, viewW, 20);
    // The view is raised above the table, which was added to the layout first.
    empty->raise();
    empty->show();
    m_hasView = empty;
}

bool HealthyEnergyViewController::showsRules() const
{
    // Rules show only while the switch is on and at least one record exists.
    return m_switchModel->isOpen && !m_dataArray->isEmpty();
}

// ---- list ------------------------------------------------------------------------------------------

void HealthyEnergyViewController::powerSaveListNetWork()
{
    routerRequests().RouterPowerSaveGetHttpWithParams(
        std::nullopt, keepAlive([this](const QJsonValue& reply) {
            // This reply requires sign-in. A refused or malformed reply keeps the old rows and
            // shows "加载失败".
            const auto outcome = RouterReply::wrapperOutcome(reply, QString::fromLatin1(PowerSaveListModel::wrapperKey),
                                                             RouterReply::SignIn::Required);
            if (!outcome.accepted()) {
                showProgressError(QStringLiteral("加载失败"));
                return;
            }
            // A list that does not map gives an empty list, which empties the table.
            const QList<PowerSaveListModel> records
                = ModelMapper::mutableArrayOfClass<PowerSaveListModel>(
                      outcome.record->value(QLatin1String(PowerSaveListModel::listKey)))
                      .value_or(QList<PowerSaveListModel>());
            // The shared list is refilled in place, so an editor already holding it sees the new
            // records.
            m_dataArray->clear();
            for (const PowerSaveListModel& record : records)
                m_dataArray->append(std::make_shared<PowerSaveListModel>(record));
            hasItemList();
        }),
        keepAlive([this](const std::optional<HttpTool::Error>&) { showProgressError(QStringLiteral("加载超时")); }));
}

void HealthyEnergyViewController::freshenTableview()
{
    // The rows stay until a reply replaces them: a failed reload keeps showing what the list holds.
    powerSaveListNetWork();
}

void HealthyEnergyViewController::hasItemList()
{
    const bool rules = showsRules();
    m_hasView->setHidden(rules);
    if (!rules)
        m_hasView->raise();
    // "编辑" also stays hidden in edit mode, where the left button reads "取消".
    m_editBtn->setHidden(!rules || m_isEditStats);
    m_tableView->reloadData();
}

// ---- switch ----------------------------------------------------------------------------------------

void HealthyEnergyViewController::changeSwitchBtn()
{
    // The toast waits for the router's answer (healthChangeResult).
    m_rightBtn->setHidden(!m_switchModel->isOpen);
    // hasItemList adds or removes the rule section to match the switch.
    hasItemList();
}

void HealthyEnergyViewController::healthChangeResult(const QVariant& result)
{
    const QVariantMap map = result.toMap();
    if (map.value(QStringLiteral("accepted")).toBool()) {
        // Turning off is announced by the header itself.
        if (map.value(QStringLiteral("energyOn")).toBool() && isOnStack())
            Toast::makeToast(QStringLiteral("节能模式已开启"), Toast::DefaultDurationMs);
        return;
    }
    // With the switch row hidden, the screen stays in its forced-on state.
    if (m_switchModel->isHidden)
        return;
    // The router kept its mode and the header restored routerCrossOpen: follow it.
    m_switchModel->isOpen = AppState::shared().routerStatus.routerCrossOpen != QStringLiteral("ON");
    m_rightBtn->setHidden(!m_switchModel->isOpen);
    hasItemList();
}

// ---- edit mode -------------------------------------------------------------------------------------

void HealthyEnergyViewController::setRightButton(const QString& text, bool enabled, int width)
{
    m_rightBtn->setText(text);
    m_rightBtn->setEnabled(enabled);
    // A disabled right button is also drawn grey.
    m_rightBtn->setTitleColor(enabled ? themeOrange() : kDisabledGrey);
    m_rightBtn->setFixedWidth(width);
}

void HealthyEnergyViewController::changeButtonStats()
{
    // Edit mode starts with nothing marked, so "删除" starts out disabled.
    setRightButton(QStringLiteral("删除"), false, kButtonWidth);
    // The back button becomes the text "取消", and back() now cancels edit mode instead of leaving.
    m_leftBtn->setImageNamed(QString());
    m_leftBtn->setText(QStringLiteral("取消"));
    m_editBtn->setHidden(true);
    // Each rule row shows its own check image (setIsEditType); the switch row never gets one.
    m_tableView->reloadData();
}

void HealthyEnergyViewController::changeSelectHealthyEnergy()
{
    // Marks are counted over the whole shared list. Example: two marked rows give "删除(2)" on the
    // wide button.
    const auto n = std::count_if(m_dataArray->cbegin(), m_dataArray->cend(),
                                 [](const std::shared_ptr<PowerSaveListModel>& rule) { return rule->isDele; });
    if (n > 0)
        setRightButton(QStringLiteral("删除(%1)").arg(n), true, kMarkedButtonWidth);
    else
        setRightButton(QStringLiteral("删除"), false, kButtonWidth);
}

void HealthyEnergyViewController::cancelSelect()
{
    m_isEditStats = false;
    // Every isDele is cleared because the records outlive edit mode in m_dataArray.
    for (const std::shared_ptr<PowerSaveListModel>& rule : *m_dataArray)
        rule->isDele = false;
    setRightButton(QStringLiteral("添加"), true, kButtonWidth);
    m_leftBtn->setText(QString());
    m_leftBtn->setImageNamed(kBackImage);
    m_editBtn->setHidden(false);
    m_tableView->reloadData();
}

void HealthyEnergyViewController::back(QObject* sender)
{
    if (m_isEditStats) {
        cancelSelect();
        // cancelSelect always shows "编辑"; hasItemList hides it again if no rules are shown.
        hasItemList();
        return;
    }
    BaseViewController::back(sender);
}

void HealthyEnergyViewController::rightTapped()
{
    if (m_isEditStats) {
        deleHealthyList();
        return;
    }
    jumpToHealthyDateVC(false, nullptr);
}

// ---- delete ----------------------------------------------------------------------------------------

void HealthyEnergyViewController::deleHealthyList()
{
    // Collects the router numbers of the marked rules, in list order.
    QList<ReplyValue> numbers;
    for (const std::shared_ptr<PowerSaveListModel>& rule : *m_dataArray) {
        if (rule->isDele)
            numbers.append(rule->Num);
    }
    // A rule without a number cannot be named to the router: nothing would be sent.
    if (PowerSaveDeleteChain::sortedNumbers(numbers).isEmpty())
        return;
    auto write = beginWrite();
    // While a write is held, a second delete sends nothing.
    if (!write)
        return;
    // m_delete keeps the token until finished().
    m_delete = std::move(write);
    showLoadingView(QStringLiteral("删除中"));
    // The weak client shares ownership with the screen's own shared pointer, so the chain can tell
    // when the screen is gone. Without such a pointer, the client stays empty.
    const std::shared_ptr<ViewController> self = sharedFromThis();
    std::weak_ptr<PowerSaveDeleteChain::Client> client;
    if (self)
        client = std::shared_ptr<PowerSaveDeleteChain::Client>(self, static_cast<PowerSaveDeleteChain::Client*>(this));
    // m_run keeps the running chain, which deleArray reads.
    m_run = PowerSaveDeleteChain::start(numbers, client, screenRouter());
}

void HealthyEnergyViewController::finished()
{
    // The token is released first, even for a popped screen, so later writes can start.
    m_delete.reset();
    // A screen popped meanwhile shows nothing; the rules were deleted all the same.
    if (!isOnStack())
        return;
    removeLoadingView();
    // The reload goes out before edit mode is cleared; the table shows the old rows until the
    // reply arrives.
    powerSaveListNetWork();
    cancelSelect();
    hasItemList();
}

// ---- editor ----------------------------------------------------------------------------------------

void HealthyEnergyViewController::jumpToHealthyDateVC(bool editType, std::shared_ptr<PowerSaveListModel> rule)
{
    UsageAnalyticsClient::event(editType ? QStringLiteral("HEALTH_RULE_MODIFYPAGE")
                                         : QStringLiteral("HEALTH_RULE_ADDPAGE"));
    auto editor = std::make_shared<HealthyDateViewController>();
    // The editor gets the same list pointer, so its overlap check sees exactly the rules shown
    // here.
    editor->setSaveDataArray(m_dataArray);
    editor->setIsEditType(editType);
    if (editType && rule)
        editor->setSelectModel(*rule);
    if (NavigationController* nav = navigationController())
        nav->pushViewController(editor, true);
}

// ---- table -----------------------------------------------------------------------------------------

int HealthyEnergyViewController::numberOfSections(TableView*)
{
    return showsRules() ? 2 : 1;
}

int HealthyEnergyViewController::numberOfRowsInSection(TableView*, int section)
{
    // Section 0 is always the single switch row. Section 1 exists only while showsRules is true.
    return section == 0 ? 1 : int(m_dataArray->size());
}

TableViewCell* HealthyEnergyViewController::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    if (indexPath.section == 0) {
        SwitchTableViewCell* cell = SwitchTableViewCell::cellWithTableView(tableView);
        cell->setDelegate(this);
        cell->setModel(m_switchModel);
        return cell;
    }
    HealthyEnergyTableViewCell* cell = HealthyEnergyTableViewCell::cellWithTableView(tableView);
    // value() gives null past the end, and setModel replaces null with an empty record.
    cell->setModel(m_dataArray->value(indexPath.row));
    cell->setIsEditType(m_isEditStats);
    cell->setDelegate(this);
    return cell;
}

std::optional<int> HealthyEnergyViewController::heightForRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    return indexPath.section == 0 ? SwitchRowHeight : HealthyEnergyTableViewCell::Height;
}

std::optional<int> HealthyEnergyViewController::heightForHeaderInSection(TableView*, int section)
{
    return section == 0 ? SwitchHeaderHeight : RuleHeaderHeight;
}

QWidget* HealthyEnergyViewController::viewForHeaderInSection(TableView*, int section)
{
    // A new header widget is made on every call. Section 0 gets an empty one.
    auto* header = new QWidget;
    if (section == 0)
        return header;
    header->resize(view()->width(), RuleHeaderHeight);
    auto* label = new QLabel(QStringLiteral("节能设置"), header);
    label->setObjectName(QStringLiteral("ruleHeader"));
    label->setFont(SystemFont::ofSize(14));
    QPalette grey = label->palette();
    grey.setColor(QPalette::WindowText, QColor(153, 153, 153));
    label->setPalette(grey);
    label->setGeometry(15, 0, view()->width() - 15, RuleHeaderHeight);
    return header;
}

void HealthyEnergyViewController::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // Only rule rows outside edit mode open the editor. In edit mode the row's own setSelected
    // marks it instead.
    if (indexPath.section != 1 || m_isEditStats)
        return;
    if (const std::shared_ptr<PowerSaveListModel> rule = m_dataArray->value(indexPath.row))
        jumpToHealthyDateVC(true, rule);
}
