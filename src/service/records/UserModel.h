#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The signed-in cloud account. Kept across launches under the defaults key "userInfoModel"; the
// password itself goes to the keychain, never to the defaults file.
class UserModel final
{
public:
    std::optional<qint64> userId; // nothing gives it a value
    std::optional<QString> userName; // cloud account name of the last login
    std::optional<QString> userPwd; // as typed; requests send it Base64-encoded
    bool isLogin = false;
    bool isAutoLogin = false;
    std::optional<QString> iphoneMac; // this phone's MAC as the router reports it ("APPMAC")
    std::optional<QString> userNickName; // not archived
    bool isFirstReLoginPopup = false; // not archived

    // The six archived keys. "userPwd" is kept as a key but holds no value: the password is in the
    // keychain. Reading ignores any password text an archive might carry.
    QJsonObject toArchive() const;
    static UserModel fromArchive(const QJsonObject& archive);

    // Writes the archive to the defaults store and the password to the keychain. Without a keychain
    // the password is not kept at all (one log line says so), so auto-login then needs the user.
    void archive() const;
    // The archived user, or a fresh one when there is no readable archive.
    static UserModel unarchive();

    static QString passwordSecretKey();
};
