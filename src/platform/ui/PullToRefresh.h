#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class RepeatingTimer;
class TableView;

// The pull-to-refresh header of a table: 60 points above row 0, shown by pulling the table down.
// Releasing a pull of more than 60 points at the top keeps the header shown and runs the refresh
// action once; pulling again while it refreshes does nothing. endRefreshing() hides it again.
//
// It lives in the table's viewport and goes with the table.
class PullToRefresh final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Height = 60;
    static constexpr int HideMs = 250;

    explicit PullToRefresh(TableView* table);
    ~PullToRefresh() override;

    // The action runs only while the target lives; a null target means the action has no owner.
    void setRefreshingTarget(QObject* target, std::function<void()> action);

    // Like a pull: shows the header and runs the action.
    void beginRefreshing();
    // Hides the header over 0.25 s; nothing when not refreshing.
    void endRefreshing();
    bool isRefreshing() const { return m_refreshing; }

    QString stateText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();
    void onDraggingReleased();
    bool canRun() const;
    void startRefreshing();

    QPointer<TableView> m_table;
    QPointer<QObject> m_target;
    bool m_hasTarget = false;
    std::function<void()> m_action;
    bool m_refreshing = false;
    RepeatingTimer* m_spin = nullptr;
    int m_spinStep = 0;
};
