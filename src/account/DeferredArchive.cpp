/*
 * Defers user-record and password writes to a later turn of the application's event loop. Each
 * call queues a lambda on the QCoreApplication instance, which runs after the current callback has
 * returned.
 */
#include "DeferredArchive.h"

#include "platform/SecretStore.h"
#include "service/records/SignedInAccount.h"
#include "service/records/UserModel.h"

#include <QCoreApplication>
#include <QString>

namespace account {

void archiveUserSoon(const UserModel& user)
{
    // The lambda holds its own copy of user, so later changes to the record are not part of this
    // write.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [user] { user.archive(); }, Qt::QueuedConnection);
}

void storePasswordSoon(const std::optional<QString>& account, const QString& password)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [account, password] {
            // The account is checked again when the write runs; a sign-in or sign-out in between
            // drops it.
            if (!SignedInAccount::isStill(account))
                return;
            SecretStore& secrets = SecretStore::shared();
            // A failed write is only logged; whatever the caller already set in memory stays as it
            // is.
            if (!secrets.write(UserModel::passwordSecretKey(), password))
                qWarning("account: no keychain available (%s); the new cloud password is not kept",
                         qPrintable(secrets.lastError()));
        },
        Qt::QueuedConnection);
}

} // namespace account
