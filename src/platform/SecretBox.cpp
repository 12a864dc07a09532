/*
 * Encrypts and decrypts byte strings with OpenSSL's AES-256-GCM under a 32-byte key that
 * fromKeychain reads from the SecretStore entry keyName, creating it there first if needed. seal
 * writes the random nonce, the cipher text and the tag into one array. open splits that same
 * layout and returns the plain text only when the tag checks out. A box whose key has the wrong
 * size refuses both.
 */
#include "SecretBox.h"

#include "SecretStore.h"

#include <memory>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

// Twelve bytes is OpenSSL's default GCM IV length, so no IV length has to be set on the context.
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const unsigned char* bytes(const QByteArray& data)
{
    return reinterpret_cast<const unsigned char*>(data.constData());
}

unsigned char* bytes(QByteArray& data)
{
    return reinterpret_cast<unsigned char*>(data.data());
}

std::optional<QByteArray> randomBytes(int count)
{
    QByteArray out(count, Qt::Uninitialized);
    if (RAND_bytes(bytes(out), count) != 1)
        return std::nullopt;
    return out;
}

} // namespace

std::optional<SecretBox> SecretBox::fromKeychain(QString* error)
{
    SecretStore& secrets = SecretStore::shared();
    const QString name(keyName);
    if (const std::optional<QString> stored = secrets.read(name)) {
        const auto decoded
            = QByteArray::fromBase64Encoding(stored->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // Base64 text with stray characters fails to decode, and a decoded key of any length but
        // 32 bytes is treated as not ours.
        if (decoded && decoded.decoded.size() == keySize)
            return SecretBox(decoded.decoded);
        // Not a key of ours: what it sealed cannot be opened anyway, so a fresh key takes its place.
    } else if (!secrets.lastError().isEmpty()) {
        // The keychain is there but did not answer: a new key would orphan every sealed value.
        if (error)
            *error = secrets.lastError();
        return std::nullopt;
    }
    // Reached when there is no entry or the stored one was unusable; the new key is written before
    // it is returned, so nothing is sealed under a key the keychain lacks.
    const std::optional<QByteArray> key = randomBytes(keySize);
    if (!key) {
        if (error)
            *error = QStringLiteral("no random bytes for a key");
        return std::nullopt;
    }
    if (!secrets.write(name, QString::fromLatin1(key->toBase64()))) {
        if (error)
            *error = secrets.lastError();
        return std::nullopt;
    }
    return SecretBox(*key);
}

SecretBox::SecretBox(const QByteArray& key)
    : m_key(key)
{ }

std::optional<QByteArray> SecretBox::seal(const QByteArray& plain) const
{
    if (m_key.size() != keySize)
        return std::nullopt;
    const std::optional<QByteArray> nonce = randomBytes(kNonceSize);
    if (!nonce)
        return std::nullopt;
    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(m_key), bytes(*nonce)) != 1)
        return std::nullopt;

    QByteArray sealed = *nonce;
    // Sized for the output: 5 plain bytes give 12 + 5 + 16 = 33 bytes, since GCM adds no padding.
    sealed.resize(kNonceSize + plain.size() + kTagSize);
    unsigned char* out = bytes(sealed) + kNonceSize;
    int written = 0;
    // Update is skipped for empty input, leaving written at 0; an empty value still seals to 28
    // bytes of nonce and tag.
    if (!plain.isEmpty() && EVP_EncryptUpdate(ctx.get(), out, &written, bytes(plain), int(plain.size())) != 1)
        return std::nullopt;
    int last = 0;
    if (EVP_EncryptFinal_ex(ctx.get(), out + written, &last) != 1)
        return std::nullopt;
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, out + written + last) != 1)
        return std::nullopt;
    sealed.truncate(kNonceSize + written + last + kTagSize);
    return sealed;
}

std::optional<QByteArray> SecretBox::open(const QByteArray& sealed) const
{
    if (m_key.size() != keySize || sealed.size() < kNonceSize + kTagSize)
        return std::nullopt;
    const qsizetype cipherSize = sealed.size() - kNonceSize - kTagSize;
    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // bytes(sealed) points at the first 12 bytes, which are where seal put the nonce.
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(m_key), bytes(sealed)) != 1)
        return std::nullopt;

    QByteArray plain(cipherSize, Qt::Uninitialized);
    int written = 0;
    if (cipherSize > 0
        && EVP_DecryptUpdate(ctx.get(), bytes(plain), &written, bytes(sealed) + kNonceSize, int(cipherSize)) != 1)
        return std::nullopt;
    // EVP takes the expected tag through a non-const pointer; it only reads it.
    QByteArray tag = sealed.right(kTagSize);
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, bytes(tag)) != 1)
        return std::nullopt;
    int last = 0;
    // The tag check: fails for another key and for any altered byte.
    if (EVP_DecryptFinal_ex(ctx.get(), bytes(plain) + written, &last) != 1)
        return std::nullopt;
    // The plain text is returned only after the tag check passes; on failure the unverified bytes
    // are dropped.
    plain.truncate(written + last);
    return plain;
}
