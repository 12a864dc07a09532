/*
 * Saves the cloud user record in two places: the plain fields as compact JSON text under one
 * defaults key, and the password under its own secret-store key. archive writes both and unarchive
 * reads them back, while toArchive and fromArchive convert between the record and its JSON object.
 * Absent texts and ids are stored as JSON null.
 */
#include "UserModel.h"

#include "platform/Defaults.h"
#include "platform/SecretStore.h"
#include "service/DefaultsKeys.h"
#include "service/records/ReplyValue.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <limits>

namespace {

QJsonValue textOrNull(const std::optional<QString>& text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

std::optional<QString> textOf(const QJsonValue& value)
{
    // Only JSON strings read back; null or any other type leaves the text absent.
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

} // namespace

QString UserModel::passwordSecretKey()
{
    return QStringLiteral("userInfoModel/userPwd");
}

QJsonObject UserModel::toArchive() const
{
    // userPwd is written as null: the password never goes into the defaults text, and the key's
    // presence tells unarchive to read it from the secret store.
    return QJsonObject {
        { QStringLiteral("userId"), userId ? QJsonValue(*userId) : QJsonValue(QJsonValue::Null) },
        { QStringLiteral("userName"), textOrNull(userName) },
        { QStringLiteral("userPwd"), QJsonValue(QJsonValue::Null) },
        { QStringLiteral("isLogin"), isLogin },
        { QStringLiteral("isAutoLogin"), isAutoLogin },
        { QStringLiteral("iphoneMac"), textOrNull(iphoneMac) },
    };
}

UserModel UserModel::fromArchive(const QJsonObject& archive)
{
    UserModel user;
    // A userId that is not a number, null included, leaves the id absent.
    const QJsonValue id = archive.value(QStringLiteral("userId"));
    // A damaged file may hold any number: read it as reply numbers are, clamped to the type.
    if (id.isDouble())
        user.userId
            = ReplyValue::integerReading(id, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
    user.userName = textOf(archive.value(QStringLiteral("userName")));
    // A missing or non-boolean entry reads as false.
    user.isLogin = archive.value(QStringLiteral("isLogin")).toBool();
    user.isAutoLogin = archive.value(QStringLiteral("isAutoLogin")).toBool();
    user.iphoneMac = textOf(archive.value(QStringLiteral("iphoneMac")));
    return user;
}

void UserModel::archive() const
{
    Defaults::shared().setValue(DefaultsKeys::userInfoModel,
                                QString::fromUtf8(QJsonDocument(toArchive()).toJson(QJsonDocument::Compact)));
    // Saved to defaults before the password, so a keychain failure does not stop the other fields
    // being kept.
    Defaults::shared().synchronize();

    SecretStore& secrets = SecretStore::shared();
    // An absent password deletes any stored secret; a failed write is only logged.
    if (!userPwd)
        secrets.remove(passwordSecretKey());
    else if (!secrets.write(passwordSecretKey(), *userPwd))
        qWarning("UserModel: no keychain available (%s); the cloud password is not kept",
                 qPrintable(secrets.lastError()));
}

UserModel UserModel::unarchive()
{
    const QString text = Defaults::shared().stringValue(DefaultsKeys::userInfoModel);
    // No stored text, a parse error or a non-object gives a default-constructed record, and the
    // password is not read.
    if (text.isEmpty())
        return {};
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    UserModel user = fromArchive(document.object());
    // toArchive always writes this key, so any archive it produced fetches the password; an
    // archive without the key leaves the password absent.
    if (document.object().contains(QStringLiteral("userPwd")))
        user.userPwd = SecretStore::shared().read(passwordSecretKey());
    return user;
}
