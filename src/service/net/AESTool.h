#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The content envelope's cipher: AES-128 in ECB mode with PKCS#7 padding, written as upper-case hex.
// The key is the AppConfig setting cipher-key unless one is given; a key that is not 16 bytes fails.
class AESTool final
{
public:
    // Upper-case hex of the encrypted UTF-8 text, or nothing on a cipher error.
    static std::optional<QString> AES128EncryptWithContent(const QString& text);
    static std::optional<QString> AES128EncryptWithContent(const QString& text, const QByteArray& key);
    // The plain text of a hex text, or nothing when the hex is malformed, does not decrypt or does not
    // decrypt to UTF-8. Case, blanks, carriage returns and line feeds in the hex do not matter.
    static std::optional<QString> AES128DecryptWithContent(const QString& hex);
    static std::optional<QString> AES128DecryptWithContent(const QString& hex, const QByteArray& key);

    // Hex text to bytes: blanks, CR and LF are skipped, either case is accepted; nothing for an odd
    // number of digits or any other character. The empty text gives no bytes (not nothing).
    static std::optional<QByteArray> stringToByte(const QString& hex);
    static std::optional<QByteArray> stringToByte(const QByteArray& hex);
    // Two upper-case digits per byte.
    static QString hexStringFromString(const QByteArray& bytes);

    // The cipher itself on raw bytes.
    static std::optional<QByteArray> encrypt(const QByteArray& plain, const QByteArray& key);
    static std::optional<QByteArray> decrypt(const QByteArray& cipher, const QByteArray& key);
    // Hex reply to its plain UTF-8 bytes in one go (the reply decoder's road, no QString on the way).
    static std::optional<QByteArray> decryptHex(const QByteArray& hex, const QByteArray& key);
    // The same with the AppConfig key, read only when the text is hex.
    static std::optional<QByteArray> decryptHex(const QByteArray& hex);
};
