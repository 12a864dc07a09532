#pragma once

#include "app/BaseViewController.h"
#include "app/rows/AboutMyselfModel.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <QLabel>
#include <QList>
#include <QPointer>

// "关于我们": the app's version, the maker's web site and its service hotline (settings WebsiteHost and
// HotlineNumber), under a header with the QR code and above the legal notice line (AboutNotice).
// Sizes of the header and the notice are fractions of a 320 × 568 design of the screen (W × H):
//
//   view            frame
//   header          (0, 0, W, H × 270/568), holding a white panel H × 250/568 high
//   header label    W × 200/320 wide, 20 high, centred, at y H × 40/568: "扫一扫 轻松玩转路由器"
//   QR code         W × 130/320 by H × 130/568, centred, 15 below the label ("About_ORCode")
//   notice          (0, H − H × 100/568, W, H × 30/568) in the screen's view, grey, system font 12
//
// Row 1 opens the web site ("WebAdvViewController" titled "官方网站"); row 2 asks "是否拨打电话" and on
// "是" has the platform open "tel:<number>".
class AboutMyselfViewController final : public BaseViewController,
                                        public TableViewDataSource,
                                        public TableViewDelegate,
                                        public AlertViewDelegate
{
    Q_OBJECT
public:
    static constexpr int RowHeight = 51;

    AboutMyselfViewController();
    ~AboutMyselfViewController() override;

    TableView* tableView() const { return m_tableView; }
    QLabel* noticeLabel() const { return m_notice; }
    const QList<AboutMyselfModel>& dataArray() const { return m_dataArray; }

    // Row 1 and row 2.
    void openURL();
    void openPhone();

    // AlertViewDelegate: the call prompt.
    void alertView(AlertView* alertView, int buttonIndex) override;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // TableViewDataSource
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& path) override;
    // TableViewDelegate
    std::optional<int> heightForRowAtIndexPath(TableView* tableView, const IndexPath& path) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& path) override;

private:
    QWidget* makeHeader() const;

    QPointer<TableView> m_tableView;
    QPointer<QLabel> m_notice;
    QList<AboutMyselfModel> m_dataArray;
};
