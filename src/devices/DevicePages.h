#pragma once

class ImageView;
class QLabel;
class QWidget;
class ScrollView;
class ScrollViewDelegate;
class TableView;
class TableViewDataSource;
class TableViewDelegate;

// The two-page body of the device screens (the device list and the parental device picker): a paging
// view under the tab bar holding one table per page, and the "暂无设备" picture and text shown over
// an empty page.
namespace DevicePages {

constexpr int TabBarRoom = 44; // the pager's top
constexpr int TableRoomBelow = 60;

struct Body
{
    ScrollView* scrollView = nullptr;
    ImageView* noRouterImg = nullptr; // hidden until a page is empty
    QLabel* noRouterText = nullptr; // hidden until a page is empty
};

// Builds the pager and the empty view on view; the pager reports to delegate.
Body create(QWidget* view, ScrollViewDelegate* delegate);
// The table of page (0 or 1), added to pager.
TableView* createTable(ScrollView* pager, int page, TableViewDataSource* dataSource, TableViewDelegate* delegate);

} // namespace DevicePages
