#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>

#include <optional>

// Seals small values kept on disk (router admin passwords, settings archives) with AES-256-GCM under
// one random key that only the keychain holds, so the files alone give nothing away. Every seal takes
// a fresh random nonce; a sealed value is nonce (12 bytes), cipher text, tag (16 bytes).
class SecretBox final
{
public:
    // The SecretStore entry that holds the key, as Base64 text.
    static constexpr QLatin1StringView keyName { "SecretBox/key" };
    static constexpr int keySize = 32;

    // The keychain's key, made and kept there on first use. Nothing when the keychain cannot be
    // reached or does not take a new key (why, in *error). Blocks on SecretStore's nested event loop:
    // call it at launch, never from inside a reply callback.
    static std::optional<SecretBox> fromKeychain(QString* error = nullptr);

    // A box over a key of keySize bytes (a key of another size seals and opens nothing).
    explicit SecretBox(const QByteArray& key);

    // Nothing only when OpenSSL fails (no random bytes).
    std::optional<QByteArray> seal(const QByteArray& plain) const;
    // Nothing when the bytes were not sealed under this key or were altered since.
    std::optional<QByteArray> open(const QByteArray& sealed) const;

private:
    QByteArray m_key;
};
