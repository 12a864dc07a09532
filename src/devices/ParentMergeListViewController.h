#pragma once

#include "ParentControlDetailCell.h"
#include "ParentEditBar.h"
#include "app/BaseViewController.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "service/net/ReplyOutcome.h"
#include "service/records/router/ParentLockDelModel.h"
#include "service/records/router/ParentLockListModel.h"

#include <QList>
#include <QPointer>

#include <optional>

class TableView;

// The parental-control rules of one device, one row each. The parental main screen makes it with the
// device's rules and refreshes it after each load of the router's rules; it never loads by itself.
// "添加" and a row tap open the rule editor (at most ten rules in all, as the main screen last counted),
// edit mode deletes the marked rules in one request (the screen's write: the bar's right button sends
// nothing more until it has answered). Names kept on the phone replace the router's.
class ParentMergeListViewController final : public BaseViewController,
                                            public TableViewDataSource,
                                            public TableViewDelegate,
                                            public ParentControlDetailDelegate
{
    Q_OBJECT
public:
    static constexpr int RuleLimit = 10;

    // rules: the device's rules, the tapped one first; never empty.
    explicit ParentMergeListViewController(const QList<ParentLockListModel>& rules);
    static std::shared_ptr<ParentMergeListViewController> initWithRawList(const QList<ParentLockListModel>& rules)
    {
        return std::make_shared<ParentMergeListViewController>(rules);
    }

    const QList<ParentLockListModel>& dataArray() const { return m_dataArray; }
    const QList<ParentLockListModel>& deleArray() const { return m_deleArray; }
    const QString& phoneMac() const { return m_phoneMac; }
    int allArrayCount() const { return m_allArrayCount; }
    void setAllArrayCount(int count) { m_allArrayCount = count; }
    bool isEditStats() const { return m_isEditStats; }
    Button* leftBtn() const { return m_bar ? m_bar->leftBtn() : nullptr; }
    Button* editBtn() const { return m_bar ? m_bar->editBtn() : nullptr; }
    Button* rightBtn() const { return m_bar ? m_bar->rightBtn() : nullptr; }
    TableView* tableView() const { return m_tableView; }

    // The device's current rules, from the main screen's reload.
    void reloadListArray(const QList<ParentLockListModel>& rules);
    void deleControlList();
    void cancelSelected();

    void afterConfigurationFinished(QObject* sender) override;
    void back(QObject* sender) override;

    // ParentControlDetailDelegate
    void changeParentLockEnergy(const ParentLockListModel& model) override;

    // TableViewDataSource, TableViewDelegate
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    std::optional<int> heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void devceName();
    void enterEdit();
    int markedCount() const;
    void jumpToEditParentControlVC(const ParentLockListModel* rule);
    void deleItemByNetwork();
    void deleteReplied(const ReplyOutcome<ParentLockDelModel>& outcome);

    QList<ParentLockListModel> m_dataArray;
    QList<ParentLockListModel> m_deleArray;
    QString m_phoneMac;
    int m_allArrayCount = 0;
    bool m_isEditStats = false;
    std::optional<ParentEditBar> m_bar;
    QPointer<TableView> m_tableView;
};
