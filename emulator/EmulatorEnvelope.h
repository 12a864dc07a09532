#pragma once

#include <QByteArray>

#include <optional>

// The router's side of the content envelope: AES-128-ECB with PKCS#7 padding, carried as hex.
// Written apart from the app's cipher so that the two check each other.
class EmulatorEnvelope final
{
public:
    // Plain bytes of a hex text (either case); nothing when it is not hex or does not decrypt.
    static std::optional<QByteArray> open(const QByteArray& hex, const QByteArray& key);
    // Upper-case hex of the encrypted bytes; empty when the key is not 16 bytes.
    static QByteArray seal(const QByteArray& plain, const QByteArray& key);
};
