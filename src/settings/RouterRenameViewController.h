#pragma once

#include "app/BaseViewController.h"
#include "app/rows/EditClientModel.h"
#include "app/widgets/EditClientDeverDelagte.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <QList>

#include <memory>

class TableView;

// The router's nickname, which lives only in the local store's RouterInfo row of routerMac (the
// router is not told). One editable row starts with the stored nickname, else the router's model.
//
// "保存" checks the name (not empty, allowed characters, at most 32 UTF-8 bytes), then upserts the
// row: an existing row changes its nickname only (name and password are left to the store as they
// are, sealed); a new row also takes the current admin name and password as typed. Saved: "保存成功",
// Notifi_RouterSetting (the hub shows the new name), back. A store that refuses: "保存失败", stay.
class RouterRenameViewController final : public BaseViewController,
                                         public TableViewDataSource,
                                         public TableViewDelegate,
                                         public EditClientDeverDelagte
{
    Q_OBJECT
public:
    static constexpr int RowHeight = 51;

    RouterRenameViewController();

    // The start name: the stored nickname when it is neither null nor empty, else routerModel.
    static QString startName();
    void initArray();
    // "保存".
    void afterConfigurationFinished(QObject* sender) override;

    QList<std::shared_ptr<EditClientModel>> array() const { return m_array; }
    TableView* tableView() const { return m_tableView; }

    // TableViewDataSource
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    // TableViewDelegate
    std::optional<int> heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    // The check's message, empty when the name may be saved.
    static QString checkName(const QString& name);
    bool save(const QString& name);

    QList<std::shared_ptr<EditClientModel>> m_array;
    // Inside the screen's view, which the screen owns.
    TableView* m_tableView = nullptr;
};
