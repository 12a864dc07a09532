#pragma once

#include "app/BaseViewController.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <QStringList>

class TableView;

// "高级设置": the list of the router's advanced settings, one row per function, each opening its screen.
// The only row is "无线信道" (WirelessWireChannelViewController). The list also knows "无线扩展", which
// would open the repeater screen, but no row carries that title.
class SeniorSettingViewController final : public BaseViewController,
                                          public TableViewDataSource,
                                          public TableViewDelegate
{
    Q_OBJECT
public:
    SeniorSettingViewController();
    ~SeniorSettingViewController() override;

    const QStringList& funcList1() const { return m_funcList1; }
    TableView* tableView() const { return m_tableView; }

    // Pushes the screen of the row titled title; an unknown title does nothing.
    void openFunction(const QString& title);

    // TableViewDataSource
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    // TableViewDelegate
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    QStringList m_funcList1;
    // Inside the screen's view, which the screen owns.
    TableView* m_tableView = nullptr;
};
