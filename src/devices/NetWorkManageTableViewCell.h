#pragma once

#include "NetWorkManageDelegate.h"
#include "platform/ui/TableViewCell.h"
#include "service/records/router/ClientListModel.h"

class QLabel;
class TableView;

// One connected device in the device list and the parental device picker, 61 points high:
//
//   dever    the name (DeviceRename when non-empty, else HOSTNAME), 15 pt; light grey while offline
//   mySelf   10 pt right of the name: "本机" on the phone itself, else the red "已限速" for a limit
//   limit    the phone's own "已限速" beside its mark (30 pt right of the mark's left edge), red, 13 pt
//   ip, mac  "IP:%@" and "MAC:%@" on the second line, 12 pt grey
//   time     "%@ 接入" with the age of the connection, or "已离线", at the right of the first line
//   line     the grey separator from x 16 to the right edge, hidden on a table's last row
//
// Each row shows only its own device, whatever a reused row showed before. Names are plain text: any
// device on the network picks its own.
class NetWorkManageTableViewCell final : public TableViewCell
{
    Q_OBJECT
public:
    static constexpr int Height = 61;
    static inline const QString StrangerIdentifier = QStringLiteral("NetWorkManageTableViewCell1");
    static inline const QString FamilyIdentifier = QStringLiteral("NetWorkManageTableViewCell2");
    static inline const QString OwnMark = QStringLiteral("本机");
    static inline const QString LimitMark = QStringLiteral("已限速");

    explicit NetWorkManageTableViewCell(const QString& reuseIdentifier, QWidget* parent = nullptr);

    // A pooled row of reuseIdentifier, or a new one.
    static NetWorkManageTableViewCell* cellWithTableView(TableView* tableView, const QString& reuseIdentifier);

    // The name both device rows show.
    static QString displayName(const ClientListModel& model);

    void setModel(const ClientListModel& model);
    const ClientListModel& model() const { return m_model; }
    // The separator shows on every row but a table's last.
    void setLineHidden(bool hidden);
    void setDelegate(NetWorkManageDelegate* delegate) { m_delegate = delegate; }
    NetWorkManageDelegate* delegate() const { return m_delegate; }

    QLabel* dever() const { return m_dever; }
    QLabel* mySelf() const { return m_mySelf; }
    QLabel* limit() const { return m_limit; }
    QLabel* ip() const { return m_ip; }
    QLabel* mac() const { return m_mac; }
    QLabel* time() const { return m_time; }
    QWidget* line() const { return m_line; }

    void layoutSubviews() override;

private:
    ClientListModel m_model;
    NetWorkManageDelegate* m_delegate = nullptr;
    QLabel* m_dever = nullptr;
    QLabel* m_mySelf = nullptr;
    QLabel* m_limit = nullptr;
    QLabel* m_ip = nullptr;
    QLabel* m_mac = nullptr;
    QLabel* m_time = nullptr;
    QWidget* m_line = nullptr;
};
