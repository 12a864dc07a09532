// Reply decoding cost: HttpTool::parsedData on enveloped replies against OpenSSL EVP decryption alone
// of the same cipher bytes, in one run. Prints milliseconds per reply and the ratio.
#include "platform/AppConfig.h"
#include "platform/Defaults.h"
#include "service/net/AESTool.h"
#include "service/net/HttpTool.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdio>
#include <openssl/evp.h>

namespace {

// A device-list reply of roughly the wanted size.
QByteArray replyOfSize(qsizetype size)
{
    QJsonArray clients;
    QByteArray json;
    for (int i = 0; json.size() < size; ++i) {
        clients.append(QJsonObject {
            { "MAC",
              QString("C8:3A:35:%1:%2:%3")
                  .arg(i % 256, 2, 16, QChar('0'))
                  .arg(i / 256 % 256, 2, 16, QChar('0'))
                  .arg(i % 7) },
            { "IP", QString("192.168.1.%1").arg(i % 250 + 2) },
            { "DeviceName", QString::fromUtf8("设备-%1").arg(i) },
            { "DownMax", "0" },
            { "BlockUser", "0" },
        });
        if (i % 64 == 0 || clients.size() * 120 >= size)
            json = QJsonDocument(QJsonObject { { "retClientInfo",
                                                 QJsonObject { { "ALREADYLOGIN", 1 }, { "Clientlist", clients } } } })
                       .toJson(QJsonDocument::Compact);
    }
    return json;
}

double evpDecryptMs(const QByteArray& cipher, const QByteArray& key, int rounds)
{
    QByteArray out(cipher.size() + 16, Qt::Uninitialized);
    QElapsedTimer timer;
    timer.start();
    for (int r = 0; r < rounds; ++r) {
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        int n = 0, tail = 0;
        EVP_DecryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                           nullptr);
        EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                          reinterpret_cast<const unsigned char*>(cipher.constData()), int(cipher.size()));
        EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n, &tail);
        EVP_CIPHER_CTX_free(ctx);
    }
    return double(timer.nsecsElapsed()) / 1e6 / rounds;
}

double parsedDataMs(const QByteArray& hex, int rounds)
{
    QElapsedTimer timer;
    timer.start();
    int objects = 0;
    for (int r = 0; r < rounds; ++r)
        objects += HttpTool::parsedData(hex).isObject() ? 1 : 0;
    const double ms = double(timer.nsecsElapsed()) / 1e6 / rounds;
    if (objects != rounds)
        std::fprintf(stderr, "decode: a reply did not decode\n");
    return ms;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    Defaults::shared().setLocation(home.path()); // never the user's own settings
    const QByteArray key = AppConfig::shared().cipherKey();

    std::printf("%-8s %12s %14s %14s %8s\n", "reply", "hex bytes", "parsedData ms", "EVP only ms", "ratio");
    for (const qsizetype size : { qsizetype(1) << 10, qsizetype(64) << 10, qsizetype(1) << 20 }) {
        const QByteArray json = replyOfSize(size);
        const QByteArray cipher = *AESTool::encrypt(json, key);
        const QByteArray hex = AESTool::hexStringFromString(cipher).toLatin1();
        const int rounds = size <= (1 << 10) ? 5000 : size <= (64 << 10) ? 200 : 20;
        parsedDataMs(hex, rounds / 10 + 1); // warm up
        evpDecryptMs(cipher, key, rounds / 10 + 1);
        const double full = parsedDataMs(hex, rounds);
        const double evp = evpDecryptMs(cipher, key, rounds);
        const QString label = size >= (1 << 20) ? QString("%1 MiB").arg(size >> 20) : QString("%1 KiB").arg(size >> 10);
        std::printf("%-8s %12lld %14.4f %14.4f %8.1f\n", qPrintable(label), qlonglong(hex.size()), full, evp,
                    full / evp);
    }
    return 0;
}
