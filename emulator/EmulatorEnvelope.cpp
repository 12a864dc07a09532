/*
 * Encrypts and decrypts the envelope with OpenSSL's AES-128 in ECB mode, keeping the library's
 * default PKCS#7 padding. open() checks the hex text before it hands the decoded bytes to crypt().
 * seal() hex-encodes crypt()'s output in upper case and turns any failure into an empty result.
 */
#include "EmulatorEnvelope.h"

#include <cctype>
#include <memory>
#include <openssl/evp.h>

namespace {

std::optional<QByteArray> crypt(const QByteArray& input, const QByteArray& key, bool encrypt)
{
    // AES-128 needs exactly 16 key bytes; any other length fails here rather than being padded or
    // cut.
    if (key.size() != 16)
        return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx
        || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr,
                             reinterpret_cast<const unsigned char*>(key.constData()), nullptr, encrypt)
            != 1)
        return std::nullopt;
    // Padding can add up to one whole block when encrypting, so the buffer has 16 bytes of room
    // beyond the input.
    QByteArray out(input.size() + 16, Qt::Uninitialized);
    int n = 0, tail = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(ctx.get(), o, &n, reinterpret_cast<const unsigned char*>(input.constData()), int(input.size()))
            != 1
        || EVP_CipherFinal_ex(ctx.get(), o + n, &tail) != 1)
        return std::nullopt;
    out.truncate(n + tail);
    return out;
}

} // namespace

std::optional<QByteArray> EmulatorEnvelope::open(const QByteArray& hex, const QByteArray& key)
{
    // One AES block is 16 bytes, which is 32 hex digits, so a length such as 48 cannot be whole
    // blocks and is refused before any decoding.
    if (hex.isEmpty() || hex.size() % 32 != 0)
        return std::nullopt;
    for (const char c : hex) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    }
    return crypt(QByteArray::fromHex(hex), key, false);
}

QByteArray EmulatorEnvelope::seal(const QByteArray& plain, const QByteArray& key)
{
    return crypt(plain, key, true).value_or(QByteArray()).toHex().toUpper();
}
