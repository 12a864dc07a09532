/*
 * Encrypts and decrypts with AES-128 in ECB mode through OpenSSL's EVP interface, and converts
 * between raw cipher bytes and hex text. Encryption of text goes UTF-8 bytes, then run() in the
 * Encrypt direction, then upper-case hex. Decryption goes the other way: hex through stringToByte,
 * then decrypt, then a UTF-8 check. Overloads without a key read AppConfig's cipherKey. Failures
 * come back as an empty optional, never as partial output.
 */
#include "AESTool.h"

#include "platform/AppConfig.h"
#include "service/net/Utf8Scan.h"

#include <array>
#include <memory>
#include <openssl/evp.h>

namespace {

constexpr int kBlock = 16;

enum class Direction { Encrypt, Decrypt };

// Shared by encrypt and decrypt, which differ only in the last EVP_CipherInit_ex argument. ECB
// takes no IV, hence the null pointer. A key of any length but 16 bytes is refused before a
// context is made.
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
    // The output was sized one block above the input because padding can add a whole block: 5
    // bytes encrypt to 16, and 16 bytes encrypt to 32. Decryption writes less than it reads, so
    // the room is enough both ways.
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int written = 0;
    int last = 0;
    if (EVP_CipherUpdate(ctx.get(), out, &written, reinterpret_cast<const unsigned char*>(input.constData()),
                         int(input.size()))
        != 1)
        return std::nullopt;
    // On encryption, Final writes the padded last block. On decryption it checks and strips the
    // padding, so bad padding fails here.
    if (EVP_CipherFinal_ex(ctx.get(), out + written, &last) != 1)
        return std::nullopt;
    // Keeps only what Update and Final wrote, dropping the spare room and, after decryption, the
    // removed padding.
    output.truncate(written + last);
    return output;
}

// Both markers are negative, so one sign test tells them from digit values 0 to 15.
constexpr signed char kNotHex = -1;
constexpr signed char kBlank = -2; // skipped

// The value of each byte as a hex digit, or kNotHex, or kBlank.
constexpr std::array<signed char, 256> kHexDigits = [] {
    std::array<signed char, 256> table {};
    table.fill(kNotHex);
    for (int c = '0'; c <= '9'; ++c)
        table[c] = static_cast<signed char>(c - '0');
    for (int c = 'A'; c <= 'F'; ++c)
        table[c] = static_cast<signed char>(c - 'A' + 10);
    for (int c = 'a'; c <= 'f'; ++c)
        table[c] = static_cast<signed char>(c - 'a' + 10);
    // Only space, CR and LF are blanks; a tab or any other white space stays kNotHex.
    table[' '] = table['\r'] = table['\n'] = kBlank;
    return table;
}();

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
    // Each cipher byte becomes two digits, and cipher lengths are whole blocks, so the text is a
    // multiple of 32 characters.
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
    // decryptHex has already rejected invalid UTF-8, so the conversion loses nothing.
    return QString::fromUtf8(*plain);
}

std::optional<QByteArray> AESTool::decryptHex(const QByteArray& hex, const QByteArray& key)
{
    const auto cipher = stringToByte(hex);
    if (!cipher)
        return std::nullopt;
    auto plain = decrypt(*cipher, key);
    // Decrypted bytes that are not valid UTF-8 count as a failure, the same as a cipher error.
    if (!plain || !Utf8Scan::isValid(*plain))
        return std::nullopt;
    return plain;
}

std::optional<QByteArray> AESTool::decryptHex(const QByteArray& hex)
{
    // Most replies are plain JSON: the key is looked up only for text that is hex.
    const auto cipher = stringToByte(hex);
    if (!cipher)
        return std::nullopt;
    auto plain = decrypt(*cipher, AppConfig::shared().cipherKey());
    if (!plain || !Utf8Scan::isValid(*plain))
        return std::nullopt;
    return plain;
}

std::optional<QByteArray> AESTool::stringToByte(const QString& hex)
{
    // A character outside Latin-1 is never a hex digit; UTF-8 keeps it outside the digit range too.
    return stringToByte(hex.toUtf8());
}

// Pairs hex digits into bytes, with a fast path for runs of adjacent digit pairs. A slow path
// handles one character at a time, so a blank may also fall between the two digits of one byte.
std::optional<QByteArray> AESTool::stringToByte(const QByteArray& hex)
{
    const auto* in = reinterpret_cast<const unsigned char*>(hex.constData());
    const qsizetype size = hex.size();
    // A plain reply fails at its first character: no room is taken for it.
    qsizetype i = 0;
    // Leading blanks are skipped so that the first real character decides at once.
    while (i < size && kHexDigits[in[i]] == kBlank)
        ++i;
    if (i < size && kHexDigits[in[i]] == kNotHex)
        return std::nullopt;
    // (size - i) / 2 is an upper bound, since each byte takes two of the remaining characters;
    // blanks only lower the count actually written.
    QByteArray bytes((size - i) / 2, Qt::Uninitialized);
    char* out = bytes.data();
    qsizetype written = 0;
    int high = -1;
    for (; i < size; ++i) {
        // Two digits at a time while there is no blank between them.
        while (high < 0 && i + 1 < size) {
            const int first = kHexDigits[in[i]];
            const int second = kHexDigits[in[i + 1]];
            // A blank or a non-digit on either side makes the OR negative, which hands both
            // characters to the slow path below.
            if ((first | second) < 0)
                break;
            out[written++] = char((first << 4) | second);
            i += 2;
        }
        if (i >= size)
            break;
        // Slow path, e.g. "A B": A and the space leave the fast path, A becomes high, the space is
        // skipped, and B completes 0xAB.
        const int digit = kHexDigits[in[i]];
        if (digit < 0) {
            if (digit == kBlank)
                continue;
            return std::nullopt;
        }
        if (high < 0) {
            high = digit;
        } else {
            out[written++] = char((high << 4) | digit);
            high = -1;
        }
    }
    if (high >= 0)
        return std::nullopt; // odd number of digits
    // Drops the unused room left by blanks.
    bytes.truncate(written);
    return bytes;
}

QString AESTool::hexStringFromString(const QByteArray& bytes)
{
    // toHex gives lower-case digits; toUpper turns bytes 0x0A 0xFF into "0AFF".
    return QString::fromLatin1(bytes.toHex().toUpper());
}
