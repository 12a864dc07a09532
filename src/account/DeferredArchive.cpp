#include "DeferredArchive.h"

#include "service/records/UserModel.h"

#include <QCoreApplication>

namespace account {

void archiveUserSoon(const UserModel& user)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [user] { user.archive(); }, Qt::QueuedConnection);
}

} // namespace account
