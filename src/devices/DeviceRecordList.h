#pragma once

#include "service/records/router/ClientListModel.h"

#include <QList>
#include <QObject>

// A list of device records that one screen refills in place while another shows and edits it: the
// device list's blacklist, handed to the blacklist screen as this object, not a copy.
class DeviceRecordList final : public QObject
{
    Q_OBJECT
public:
    const QList<ClientListModel>& records() const { return m_records; }
    QList<ClientListModel>& records() { return m_records; }
    qsizetype size() const { return m_records.size(); }
    bool isEmpty() const { return m_records.isEmpty(); }

    // Empties the list and fills it with records, then tells the viewers.
    void refill(const QList<ClientListModel>& records)
    {
        m_records = records;
        Q_EMIT changed();
    }

Q_SIGNALS:
    void changed();

private:
    QList<ClientListModel> m_records;
};
