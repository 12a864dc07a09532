#include "DevicePages.h"

#include "NetWorkManageTableViewCell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <QLabel>

namespace DevicePages {

namespace {

const QColor kTableGrey(246, 246, 246);
const QColor kTextGrey(153, 153, 153);

} // namespace

Body create(QWidget* view, ScrollViewDelegate* delegate)
{
    Body body;
    const QSize screen = Window::screenSize();
    // The height the stack gives the view under its bar.
    const int viewHeight = screen.height() - NavigationBar::TotalHeight;
    auto* pager = new ScrollView(view);
    pager->setObjectName(QStringLiteral("scrollView"));
    pager->setGeometry(0, TabBarRoom, screen.width(), viewHeight - TabBarRoom);
    pager->setPagingEnabled(true);
    pager->setBounces(false);
    pager->setContentSize(QSize(2 * screen.width(), 0));
    pager->setDelegate(delegate);
    body.scrollView = pager;

    // The empty view, in fractions of the screen.
    const int h = screen.height();
    const int side = 150 * h / 1420;
    const int top = int((h - 0.3125 * screen.width()) / 2);
    auto* image = new ImageView(QStringLiteral("no_device"), view);
    image->setObjectName(QStringLiteral("noRouterImg"));
    image->setGeometry((screen.width() - side) / 2, top, side, side);
    image->hide();
    body.noRouterImg = image;
    auto* text = new QLabel(QStringLiteral("暂无设备"), view);
    text->setObjectName(QStringLiteral("noRouterText"));
    text->setTextFormat(Qt::PlainText);
    text->setFont(SystemFont::ofSize(14));
    text->setAlignment(Qt::AlignCenter);
    QPalette grey = text->palette();
    grey.setColor(QPalette::WindowText, kTextGrey);
    text->setPalette(grey);
    text->setGeometry(0, top + 175 * h / 1420, screen.width(), 50 * h / 1420);
    text->hide();
    body.noRouterText = text;
    return body;
}

TableView* createTable(ScrollView* pager, int page, TableViewDataSource* dataSource, TableViewDelegate* delegate)
{
    auto* table = new TableView(TableView::Style::Plain);
    table->setObjectName(page == 0 ? QStringLiteral("tableView1") : QStringLiteral("tableView2"));
    table->setGeometry(page * pager->width(), 0, pager->width(), pager->height() - TableRoomBelow);
    table->setBackgroundColor(kTableGrey);
    table->setSeparatorStyle(TableView::SeparatorStyle::None);
    table->setTableFooterView(new QWidget);
    table->setRowHeight(NetWorkManageTableViewCell::Height);
    table->setDataSource(dataSource);
    table->setDelegate(delegate);
    pager->addSubview(table);
    return table;
}

} // namespace DevicePages
