#pragma once

#include "DataDeliverDelegate.h"
#include "app/BaseViewController.h"
#include "platform/WeakDelegate.h"
#include "platform/ui/PullToRefresh.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <QPointer>

class Button;
class ScrollView;
class TableView;

// The repeater's scan list ("扫描结果"): the 2.4 GHz and 5 GHz networks on two pages under a tab header.
// Made directly by the repeater screen with the lists of its last scan; a tap or "取消" hands the
// network (none for "取消") and both lists back through the delegate and pops. A pull on either table
// scans again when "KNewDevicelist" is set.
class WirelessSearchViewController final : public BaseViewController,
                                           public TableViewDataSource,
                                           public TableViewDelegate,
                                           public ScrollViewDelegate
{
    Q_OBJECT
public:
    static constexpr qint64 Tab24GTag = 8001; // ViewAccessories::FirstTabTag
    static constexpr qint64 Tab5GTag = 8002;
    static constexpr int TabBarHeight = 44;
    static constexpr int TableRoomBelow = 60;

    WirelessSearchViewController();
    ~WirelessSearchViewController() override;

    void initWifiInfoList(const QList<QList<WifiInfoModel>>& wifiInfoList);
    void setDelegate(DataDeliverDelegate* delegate) { m_delegate.reset(delegate); }

    const QList<WifiInfoModel>& link24Array() const { return m_link24Array; }
    const QList<WifiInfoModel>& link5Array() const { return m_link5Array; }
    const QList<QList<WifiInfoModel>>& wifiInfoList() const { return m_wifiInfoList; }
    ScrollView* scrollView() const { return m_scrollView; }
    TableView* tableView24() const { return m_table24; }
    TableView* tableView5() const { return m_table5; }
    PullToRefresh* refresh24() const { return m_refresh24; }
    PullToRefresh* refresh5() const { return m_refresh5; }
    const QList<Button*>& tabButtons() const { return m_btnArray; }
    int pageIndex() const { return m_pageIndex; }

    void sortArrayData24(const QList<WifiInfoModel>& list);
    void sortArrayData5(const QList<WifiInfoModel>& list);
    void requestForCouponStatusList();
    void getNewDevicelist();
    void back(QObject* sender) override;

    // TableViewDataSource
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    // TableViewDelegate
    std::optional<int> heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    // ScrollViewDelegate
    void scrollViewDidEndDecelerating(ScrollView* scrollView) override;

protected:
    void viewDidLoad() override;

private:
    TableView* makeTable(int x);
    void BtnClick(Button* button);
    void endRefreshing();
    void handBack(const std::optional<WifiInfoModel>& wifi);
    static void decodeOnce(QList<WifiInfoModel>& list);

    QList<WifiInfoModel> m_link24Array;
    QList<WifiInfoModel> m_link5Array;
    QList<QList<WifiInfoModel>> m_wifiInfoList;
    WeakDelegate<DataDeliverDelegate> m_delegate;
    int m_previousRow = -1;
    bool m_is5GWifi = false;
    int m_pageIndex = 0;
    QList<Button*> m_btnArray;
    // Inside the screen's view, owned by Qt parents.
    ScrollView* m_scrollView = nullptr;
    TableView* m_table24 = nullptr;
    TableView* m_table5 = nullptr;
    QPointer<PullToRefresh> m_refresh24;
    QPointer<PullToRefresh> m_refresh5;
};
