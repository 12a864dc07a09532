#pragma once

#include "app/BaseViewController.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <QColor>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

// The multi-select list both binding screens share (bound routers, a router's accounts): one grouped
// section of 51-high rows, an empty-state picture with a line under it, and the edit mode:
//
//   state      left button                 right button                    a row tapped
//   list       "nav_back_orange": pops     "编辑": enters edit mode        nothing (deselected)
//   edit mode  "取消": cancelEdit()        "解绑" / "解绑(n)": unbindTapped() its record's isSelected flips
//
// The marks live in the records (isEditState, isSelected), which the subclass holds as shared
// records its cells point at; a cell flips its record when the table selects it. Leaving edit mode
// keeps the selections, so entering it again shows them, until new records replace them.
//
// A subclass gives the records, their cells, the texts and the requests; after replacing its records
// it calls showEntries(). Its replies show messages through the base screen's own overlay, so a screen
// popped before its reply still finishes what the user started, silently.
class BindingListViewController : public BaseViewController,
                                  public TableViewDataSource,
                                  public TableViewDelegate,
                                  public AlertViewDelegate
{
    Q_OBJECT
public:
    static constexpr int RowHeight = 51;

    ~BindingListViewController() override;

    TableView* tableView() const { return m_tableView; }
    Button* rightBtn() const { return m_rightBtn; }
    Button* backBtn() const { return m_backBtn; }
    ImageView* noBindingImg() const { return m_noBindingImg; }
    QLabel* noBindingText() const { return m_noBindingText; }
    bool isEditState() const { return m_isEditState; }

    // The right button: enters edit mode, or in edit mode hands over to unbindTapped().
    void afterConfigurationFinished(QObject* sender) override;
    // The left button: leaves edit mode, or pops the screen.
    void back(QObject* sender) override;
    void cancelEdit();
    // In edit mode only: "解绑(n)" with n selected records, "解绑" with none.
    void changeRightButtonText();

protected:
    struct Looks
    {
        QString title;
        QColor background;
        QString emptyImage;
        QString emptyText;
    };
    explicit BindingListViewController(Looks looks);

    // The records, by row.
    virtual int entryCount() const = 0;
    virtual int selectedCount() const = 0;
    virtual void setEntriesEditState(bool editing) = 0;
    virtual TableViewCell* cellForEntry(TableView* tableView, int row) = 0;
    // The right button in edit mode.
    virtual void unbindTapped() = 0;
    // The first load, at the end of the set-up.
    virtual void loadList() = 0;

    // After the records were replaced: the empty state, the right button, its title, the rows.
    void showEntries();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // TableViewDataSource
    int numberOfSections(TableView* tableView) override;
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& path) override;
    // TableViewDelegate
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& path) override;

private:
    void enterEdit();
    void layoutViews();

    Looks m_looks;
    QPointer<TableView> m_tableView;
    QPointer<Button> m_rightBtn;
    QPointer<Button> m_backBtn;
    QPointer<ImageView> m_noBindingImg;
    QPointer<QLabel> m_noBindingText;
    bool m_isEditState = false;
};

// The marks of records held as shared records (see BindingListViewController).
template<class Record> void setEditStateOf(const QList<std::shared_ptr<Record>>& records, bool editing)
{
    for (const std::shared_ptr<Record>& record : records)
        record->isEditState = editing;
}

template<class Record> int selectedCountOf(const QList<std::shared_ptr<Record>>& records)
{
    int count = 0;
    for (const std::shared_ptr<Record>& record : records)
        count += record->isSelected ? 1 : 0;
    return count;
}
