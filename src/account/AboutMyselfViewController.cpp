/*
 * Builds the About screen. viewDidLoad creates a table with a QR-code header, lays a notice label
 * over the bottom of the view and fills three rows from the app version and AppConfig values. The
 * controller serves as the table's data source and delegate, and taps on row 1 or row 2 lead to a
 * web page or a call prompt. The table follows the root view's size through an event filter. The
 * notice keeps the position computed from the screen size.
 */
#include "AboutMyselfViewController.h"

#include "AboutMyselfCell.h"
#include "app/ScreenFactory.h"
#include "platform/AppConfig.h"
#include "platform/ResourceOnce.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QUrl>

namespace {

// These are indices into m_dataArray in the order viewDidLoad fills it; reordering those rows
// means changing these values.
constexpr int kWebsiteRow = 1;
constexpr int kHotlineRow = 2;

} // namespace

AboutMyselfViewController::AboutMyselfViewController()
{
    VESTARO_INIT_RESOURCE_ONCE(UserInfoViewController);
}

AboutMyselfViewController::~AboutMyselfViewController() = default;

void AboutMyselfViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("关于我们"));
    createNavLeftBtnByOrangeColor();

    QWidget* root = view();
    auto* table = new TableView(TableView::Style::Plain, root);
    table->setObjectName(QStringLiteral("tableView"));
    table->setBackgroundColor(QColor(246, 246, 246));
    table->setTableHeaderView(makeHeader());
    table->setGeometry(root->rect());
    m_tableView = table;

    const QSize screen = Window::screenSize();
    auto* notice = new QLabel(root);
    notice->setObjectName(QStringLiteral("notice"));
    notice->setTextFormat(Qt::PlainText);
    notice->setAlignment(Qt::AlignCenter);
    notice->setFont(SystemFont::ofSize(12));
    QPalette grey = notice->palette();
    grey.setColor(QPalette::WindowText, Qt::gray);
    notice->setPalette(grey);
    notice->setText(AppConfig::shared().value(AppConfig::Key::AboutNotice));
    // On a 320 × 568 screen the notice sits at y 468 and is 30 high. On a 375 × 667 screen, y =
    // int(667 − 117.4) = 549 and the height is int(35.2) = 35.
    notice->setGeometry(0, int(screen.height() - screen.height() * 100.0 / 568), screen.width(),
                        int(screen.height() * 30.0 / 568));
    // The notice was created before the table's later children could cover it; raising keeps it
    // above the table, its sibling.
    notice->raise();
    m_notice = notice;

    const AppConfig& config = AppConfig::shared();
    // Only the version row has isBlackColor set, so the web site and hotline texts are drawn in
    // theme orange.
    m_dataArray = {
        { QStringLiteral("当前版本"), QStringLiteral("V") + QCoreApplication::applicationVersion(), true },
        { QStringLiteral("官方网站"), config.value(AppConfig::Key::WebsiteHost), false },
        { QStringLiteral("服务热线"), config.value(AppConfig::Key::HotlineNumber), false },
    };
    // The rows are filled before the table gets its data source and reloads, so the first load
    // sees all three.
    table->setDataSource(this);
    table->setDelegate(this);
    root->installEventFilter(this);
    table->reloadData();
}

QWidget* AboutMyselfViewController::makeHeader() const
{
    const QSize screen = Window::screenSize();
    const double w = screen.width();
    const double h = screen.height();

    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("header"));
    // For 320 × 568: header 320 × 270, white panel 250 high. The label is 200 wide at x 60, y 40.
    // The QR code is 130 × 130 at x 95, y 75. The 20 rows below the panel show the table's
    // background.
    header->resize(int(w), int(h * 270 / 568));
    auto* panel = new QWidget(header);
    panel->setObjectName(QStringLiteral("panel"));
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    panel->setGeometry(0, 0, int(w), int(h * 250 / 568));

    auto* label = new QLabel(QStringLiteral("扫一扫 轻松玩转路由器"), panel);
    label->setObjectName(QStringLiteral("scanLabel"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    const int labelWidth = int(w * 200 / 320);
    const int labelY = int(h * 40 / 568);
    label->setGeometry((int(w) - labelWidth) / 2, labelY, labelWidth, 20);

    auto* code = new ImageView(QStringLiteral("About_ORCode"), panel);
    code->setObjectName(QStringLiteral("qrCode"));
    const int codeWidth = int(w * 130 / 320);
    code->setGeometry((int(w) - codeWidth) / 2, labelY + 20 + 15, codeWidth, int(h * 130 / 568));
    return header;
}

bool AboutMyselfViewController::eventFilter(QObject* watched, QEvent* event)
{
    // Only resizes of the root view move the table; the QPointer test skips this once the table is
    // gone.
    if (watched == view() && event->type() == QEvent::Resize && m_tableView)
        m_tableView->setGeometry(view()->rect());
    return BaseViewController::eventFilter(watched, event);
}

int AboutMyselfViewController::numberOfRowsInSection(TableView*, int)
{
    return int(m_dataArray.size());
}

TableViewCell* AboutMyselfViewController::cellForRowAtIndexPath(TableView* tableView, const IndexPath& path)
{
    AboutMyselfCell* cell = AboutMyselfCell::cellWithTableView(tableView);
    // at() expects a row below m_dataArray.size(), which numberOfRowsInSection reports.
    cell->setModel(m_dataArray.at(path.row));
    // Only the web site row shows a tap.
    cell->setSelectionStyle(path.row == kWebsiteRow ? TableViewCell::SelectionStyle::Default
                                                    : TableViewCell::SelectionStyle::None);
    return cell;
}

std::optional<int> AboutMyselfViewController::heightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return RowHeight;
}

void AboutMyselfViewController::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& path)
{
    tableView->deselectRowAtIndexPath(path, true);
    if (path.row == kWebsiteRow)
        openURL();
    else if (path.row == kHotlineRow)
        openPhone();
}

void AboutMyselfViewController::openURL()
{
    const QString url = QStringLiteral("http://") + m_dataArray.value(kWebsiteRow).content;
    std::shared_ptr<BaseViewController> page
        = ScreenFactory::make(QStringLiteral("WebAdvViewController"), { { QStringLiteral("url"), url } });
    NavigationController* nav = navigationController();
    // Nothing happens if no screen is registered under that name or if this screen has no
    // navigation stack.
    if (!page || !nav)
        return;
    page->setTitle(QStringLiteral("官方网站"));
    nav->pushViewController(page, true);
}

void AboutMyselfViewController::openPhone()
{
    // This controller is the alert's delegate, so alertView receives the answer.
    auto* alert = new AlertView(QStringLiteral("是否拨打电话"), m_dataArray.value(kHotlineRow).content, this,
                                QStringLiteral("否"), { QStringLiteral("是") });
    alert->show();
}

void AboutMyselfViewController::alertView(AlertView*, int buttonIndex)
{
    // Index 0 is the "否" button; any other index dials.
    if (buttonIndex == 0)
        return;
    Application::sharedApplication().openURL(QUrl(QStringLiteral("tel:") + m_dataArray.value(kHotlineRow).content));
}
