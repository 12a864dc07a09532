#include "AESTool.h"

#include "platform/AppConfig.h"

#include <QStringDecoder>

#include <memory>
#include <openssl/evp.h>

namespace {

constexpr int kBlock = 16;

enum class Direction { Encrypt, Decrypt };

std::optional<QByteArray> run(Direction direction, const QByteArray& input, const QByteArray& key)
{
    if (key.size() != kBlock)
        return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx)
        return std::nullopt;
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.constData());
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, keyBytes, nullptr,
                          direction == Direction::Encrypt ? 1 : 0)
        != 1)
        return std::nullopt;
    // PKCS#7 padding is EVP's default.
    QByteArray output(input.size() + kBlock, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int written = 0;
    int last = 0;
    if (EVP_CipherUpdate(ctx.get(), out, &written, reinterpret_cast<const unsigned char*>(input.constData()),
                         int(input.size()))
        != 1)
        return std::nullopt;
    if (EVP_CipherFinal_ex(ctx.get(), out + written, &last) != 1)
        return std::nullopt;
    output.truncate(written + last);
    return output;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool isUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    Q_UNUSED(text);
    return !decoder.hasError();
}

} // namespace

std::optional<QByteArray> AESTool::encrypt(const QByteArray& plain, const QByteArray& key)
{
    return run(Direction::Encrypt, plain, key);
}

std::optional<QByteArray> AESTool::decrypt(const QByteArray& cipher, const QByteArray& key)
{
    // ECB decryption of a partial block is a cipher error; say so without asking OpenSSL.
    if (cipher.isEmpty() || cipher.size() % kBlock != 0)
        return std::nullopt;
    return run(Direction::Decrypt, cipher, key);
}

std::optional<QString> AESTool::AES128EncryptWithContent(const QString& text)
{
    return AES128EncryptWithContent(text, AppConfig::shared().cipherKey());
}

std::optional<QString> AESTool::AES128EncryptWithContent(const QString& text, const QByteArray& key)
{
    const auto cipher = encrypt(text.toUtf8(), key);
    if (!cipher)
        return std::nullopt;
    return hexStringFromString(*cipher);
}

std::optional<QString> AESTool::AES128DecryptWithContent(const QString& hex)
{
    return AES128DecryptWithContent(hex, AppConfig::shared().cipherKey());
}

std::optional<QString> AESTool::AES128DecryptWithContent(const QString& hex, const QByteArray& key)
{
    const auto plain = decryptHex(hex.toUtf8(), key);
    if (!plain)
        return std::nullopt;
    return QString::fromUtf8(*plain);
}

std::optional<QByteArray> AESTool::decryptHex(const QByteArray& hex, const QByteArray& key)
{
    const auto cipher = stringToByte(hex);
    if (!cipher)
        return std::nullopt;
    auto plain = decrypt(*cipher, key);
    if (!plain || !isUtf8(*plain))
        return std::nullopt;
    return plain;
}

std::optional<QByteArray> AESTool::stringToByte(const QString& hex)
{
    // A character outside Latin-1 is never a hex digit; UTF-8 keeps it outside the digit range too.
    return stringToByte(hex.toUtf8());
}

std::optional<QByteArray> AESTool::stringToByte(const QByteArray& hex)
{
    QByteArray bytes;
    bytes.reserve(hex.size() / 2);
    int high = -1;
    for (const char c : hex) {
        if (c == ' ' || c == '\r' || c == '\n')
            continue;
        const int digit = hexDigit(c);
        if (digit < 0)
            return std::nullopt;
        if (high < 0) {
            high = digit;
        } else {
            bytes.append(char((high << 4) | digit));
            high = -1;
        }
    }
    if (high >= 0)
        return std::nullopt; // odd number of digits
    return bytes;
}

QString AESTool::hexStringFromString(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}
