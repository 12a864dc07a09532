#pragma once

#include "platform/NotificationCenter.h"
#include "service/NotificationNames.h"

#include <QList>
#include <QObject>
#include <QVariant>

// What "Notifi_RouterFoundInPlace" said while the spy lived, in order: true when the home's own check
// found the router and goes on, false when the home must check it.
class FoundInPlaceSpy final
{
public:
    FoundInPlaceSpy()
    {
        NotificationCenter::shared().addObserver(
            QString(NotificationNames::Notifi_RouterFoundInPlace), &m_context,
            [this](const QVariant& homeChecks) { m_said.append(homeChecks.toBool()); });
    }
    ~FoundInPlaceSpy() { NotificationCenter::shared().removeObserver(&m_context); }
    FoundInPlaceSpy(const FoundInPlaceSpy&) = delete;
    FoundInPlaceSpy& operator=(const FoundInPlaceSpy&) = delete;

    const QList<bool>& said() const { return m_said; }

private:
    QObject m_context;
    QList<bool> m_said;
};
