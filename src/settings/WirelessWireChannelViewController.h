#pragma once

#include "app/BaseViewController.h"
#include "app/rows/ManageLoginModel.h"
#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "service/net/QueryParams.h"
#include "service/records/router/WireChannelModel.h"

#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

class Button;
class TableView;

// The channel of each radio that is on ("无线信道"), opened from the advanced settings list. Each band
// row shows a channel number or "自动"; a tap offers the band's channels in an action sheet, and "保存"
// sends both with "wirelesschannelsetup.asp?" set.
//
// Rows: "2.4G信道" and "5G信道", both (empty) until a load with a valid sign-in, then only those whose
// band reads "ON"; with neither on there are no rows and no "保存".
//
// A save, "保存":
//
//   step                     what
//   no valid load yet        "加载数据失败"; nothing is sent (the router would take every key as
//                            "(null)" and restart for nothing)
//   confirmation             "确定" saves, "取消" keeps the rows
//   request                  "加载中..." over the stack; "CHANNEL_SET_CONFIRM"
//   saved                    "CHANNEL_SET_SEND_SUCCESS", "重启中...", RouterRestartWait of 25 s;
//                            a remote router whose re-check answered: back to the previous screen,
//                            otherwise home, refreshed; the router sign-in (isRouterLogin) is cleared
//   refused / failed         "CHANNEL_SET_SEND_FAIL", "设置失败" / "设置超时"; the rows stay
//
// A save runs to its end once sent, also when the screen is popped meanwhile; a screen no longer on a
// stack only shows nothing and moves no screen.
class WirelessWireChannelViewController final : public BaseViewController,
                                                public TableViewDataSource,
                                                public TableViewDelegate,
                                                public ActionSheetDelegate,
                                                public AlertViewDelegate
{
    Q_OBJECT
public:
    static constexpr int RestartSeconds = 25;
    static constexpr int RowHeight = 51;
    static constexpr qint64 Sheet24GTag = 2016050401;
    static constexpr qint64 Sheet5GTag = 2016050402;
    static inline const QString Title24G = QStringLiteral("2.4G信道");
    static inline const QString Title5G = QStringLiteral("5G信道");
    static inline const QString Auto = QStringLiteral("自动");

    WirelessWireChannelViewController();
    ~WirelessWireChannelViewController() override;

    // The channel lists of the two bands, 13 each.
    static QStringList channels24G();
    static QStringList channels5G();
    // What a save sends for these rows of that record: a band reading "ON" puts its "STATUS"/"STATUS_5G"
    // and the shown channel ("自动" as "0", "" without its row); a band not on puts nothing, so the
    // request writes "(null)" there.
    static QueryParams saveParams(const WireChannelModel& record, const QList<std::shared_ptr<ManageLoginModel>>& rows);

    const QList<std::shared_ptr<ManageLoginModel>>& dataArray() const { return m_dataArray; }
    const std::optional<WireChannelModel>& wireChannelModel() const { return m_wireChannelModel; }
    TableView* tableView() const { return m_tableView; }
    // The save button; hidden while there is no row.
    Button* rightBtn() const;

    void getWireChannelInfo();
    // "保存".
    void afterConfigurationFinished(QObject* sender) override;

    // TableViewDataSource
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    // TableViewDelegate
    std::optional<int> heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    // ActionSheetDelegate: a channel choice.
    void actionSheet(ActionSheet* sheet, int buttonIndex) override;
    // AlertViewDelegate: the save confirmation.
    void alertView(AlertView* alertView, int buttonIndex) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void buildRows();
    void loadReplied(const QJsonValue& reply);
    void saveChannels();
    void saveReplied(bool answered, bool saved, const WriteToken& write);
    std::shared_ptr<ManageLoginModel> rowTitled(const QString& title) const;
    void reloadTable();

    QList<std::shared_ptr<ManageLoginModel>> m_dataArray;
    std::optional<WireChannelModel> m_wireChannelModel;
    QStringList m_dataArray1;
    QStringList m_dataArray2;
    // Set by a load whose reply carried a valid sign-in; a save waits for one.
    bool m_validLoad = false;
    // In the navigation bar, which owns it through its holder.
    QPointer<Button> m_rightBtn;
    // Inside the screen's view, which the screen owns.
    TableView* m_tableView = nullptr;
};
