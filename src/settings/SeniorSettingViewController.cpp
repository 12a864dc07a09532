/*
 * Builds the "高级设置" screen. On load it sets a white background, places a grouped table the size of
 * the window with this object as its source and delegate, fills the title list and reloads. The
 * table takes its rows and cells from that list. A tap deselects the row and passes its title to
 * openFunction, which maps known titles to the screens it pushes.
 */
#include "SeniorSettingViewController.h"

#include "WirelessWireChannelViewController.h"
#include "app/ScreenFactory.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

#include <QLabel>

namespace {

// All rows are built alike, so they share one pool name and any pooled cell can show any row.
const QString kCellIdentifier = QStringLiteral("SeniorSettingCell");

} // namespace

SeniorSettingViewController::SeniorSettingViewController() = default;

SeniorSettingViewController::~SeniorSettingViewController() = default;

void SeniorSettingViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("高级设置"));
    createNavLeftBtnByOrangeColor();
    QPalette white = view()->palette();
    white.setColor(QPalette::Window, Qt::white);
    view()->setPalette(white);

    const QSize screen = Window::screenSize();
    auto* table = new TableView(TableView::Style::Grouped, view());
    table->setObjectName(QStringLiteral("tableView"));
    table->setGeometry(0, 0, screen.width(), screen.height());
    table->setDataSource(this);
    table->setDelegate(this);
    m_tableView = table;
    // The list is filled before reloadData because the table's source methods read it during the
    // reload.
    m_funcList1 = { QStringLiteral("无线信道") };
    table->reloadData();
}

void SeniorSettingViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    navBarByWhiteColor();
}

// The section number is ignored, so any section reports the list's full length.
int SeniorSettingViewController::numberOfRowsInSection(TableView*, int)
{
    return int(m_funcList1.size());
}

TableViewCell* SeniorSettingViewController::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    TableViewCell* cell = tableView->dequeueReusableCell(kCellIdentifier);
    if (!cell)
        cell = new TableViewCell(TableViewCell::Style::Default, kCellIdentifier);
    cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
    // value() gives an empty string for a row outside the list, so a stale index shows a blank
    // title.
    cell->textLabel()->setText(m_funcList1.value(indexPath.row));
    return cell;
}

void SeniorSettingViewController::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // A row outside the list gives an empty title, which openFunction ignores.
    openFunction(m_funcList1.value(indexPath.row));
}

void SeniorSettingViewController::openFunction(const QString& title)
{
    // Without a navigation stack no title pushes anything.
    NavigationController* nav = navigationController();
    if (!nav)
        return;
    if (title == QStringLiteral("无线信道"))
        nav->pushViewController(std::make_shared<WirelessWireChannelViewController>(), true);
    else if (title == QStringLiteral("无线扩展"))
        nav->pushViewController(ScreenFactory::make(QStringLiteral("WirelessExtensionViewController")), true);
}
