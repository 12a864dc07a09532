// Reply decoding cost: HttpTool::parsedData against its floor, the work it cannot avoid, in one run:
// for an enveloped reply OpenSSL EVP decryption of the cipher bytes plus QJsonDocument::fromJson of
// the plain text; for a plain reply fromJson alone. Device-list replies of 1 KiB, 64 KiB and 1 MiB.
// The two alternate round by round; prints the medians per reply and their ratio (goal <= 1.3).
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

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <openssl/evp.h>
#include <vector>

namespace {

// An odd count, so the median at index 9 / 2 = 4 is the middle of the sorted values.
constexpr int kRounds = 9;

// A device-list reply of roughly the wanted size.
QByteArray replyOfSize(qsizetype size)
{
    QJsonArray clients;
    QByteArray json;
    // The loop stops once the last serialized text reaches the wanted size, so the reply is at
    // least that long and at most about one client over.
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
        // Serializing after each append would be slow, so the text is rebuilt only every 64th
        // client or once the client count times 120 bytes reaches the target. For 1024 bytes this
        // happens at i = 0 with one client, then from i = 8 on, since 9 × 120 = 1080 ≥ 1024.
        if (i % 64 == 0 || clients.size() * 120 >= size)
            json = QJsonDocument(QJsonObject { { "retClientInfo",
                                                 QJsonObject { { "ALREADYLOGIN", 1 }, { "Clientlist", clients } } } })
                       .toJson(QJsonDocument::Compact);
    }
    return json;
}

// Any failed check ends the whole run with status 1, so no figures are printed from a broken
// setup.
void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "decode: %s\n", what);
        std::exit(1);
    }
}

// The floor of an enveloped reply: decrypt the cipher bytes, parse the plain text.
bool evpAndParse(const QByteArray& cipher, const QByteArray& key)
{
    // The buffer has room for one extra 16-byte AES block, which EVP may write beyond the input
    // length before the padding is stripped.
    QByteArray plain(cipher.size() + 16, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n = 0, tail = 0;
    // ECB takes no IV, and the default padding is on. A cipher whose final block has bad padding
    // makes EVP_DecryptFinal_ex return something other than 1.
    EVP_DecryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                       nullptr);
    EVP_DecryptUpdate(ctx, out, &n, reinterpret_cast<const unsigned char*>(cipher.constData()), int(cipher.size()));
    const bool ok = EVP_DecryptFinal_ex(ctx, out + n, &tail) == 1;
    EVP_CIPHER_CTX_free(ctx);
    // Cuts the buffer down to the bytes EVP actually produced, without the padding, before
    // parsing.
    plain.truncate(n + tail);
    return ok && QJsonDocument::fromJson(plain).isObject();
}

// Returns the mean milliseconds per call over `calls` calls. For example, 2 calls taking 10 ms in
// all give 5. A single false result aborts the run, so a timing never counts failed decodes.
double msPerCall(const std::function<bool()>& call, int calls)
{
    QElapsedTimer timer;
    timer.start();
    int good = 0;
    for (int i = 0; i < calls; ++i)
        good += call() ? 1 : 0;
    check(good == calls, "a reply did not decode");
    return double(timer.nsecsElapsed()) / 1e6 / calls;
}

// Takes the vector by value, so sorting does not reorder the caller's samples. Each caller passes
// kRounds values.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    Defaults::shared().setLocation(home.path()); // never the user's own settings
    // The same key both makes the cipher text below and decrypts it in the floor, so both roads
    // work on identical bytes.
    const QByteArray key = AppConfig::shared().cipherKey();

    std::printf("median of %d alternating rounds; floor: EVP decryption + QJsonDocument::fromJson (plain: fromJson)\n",
                kRounds);
    std::printf("%-8s %-10s %10s %15s %10s %7s\n", "reply", "form", "bytes", "parsedData ms", "floor ms", "ratio");
    // 1 KiB, 64 KiB and 1 MiB, that is 1024, 65536 and 1048576 bytes.
    for (const qsizetype size : { qsizetype(1) << 10, qsizetype(64) << 10, qsizetype(1) << 20 }) {
        const QByteArray json = replyOfSize(size);
        const QByteArray cipher = *AESTool::encrypt(json, key);
        // The enveloped reply is the cipher bytes written as hex text, the form parsedData is
        // given alongside the plain JSON.
        const QByteArray hex = AESTool::hexStringFromString(cipher).toLatin1();
        // Both forms must decode to the same value before any timing, so the two rows measure the
        // same result.
        check(HttpTool::parsedData(hex) == HttpTool::parsedData(json), "the two forms decode differently");
        // Fewer calls for bigger replies keep each timing at a similar length. That is 500 × 1
        // KiB, 20 × 64 KiB and 2 × 1 MiB.
        const int calls = size <= (1 << 10) ? 500 : size <= (64 << 10) ? 20 : 2;
        // For example, 65536 >> 10 gives "64 KiB", and 1 << 20 gives "1 MiB".
        const QString label = size >= (1 << 20) ? QString("%1 MiB").arg(size >> 20) : QString("%1 KiB").arg(size >> 10);

        struct Form
        {
            const char* name;
            QByteArray reply;
            std::function<bool()> floor;
        };
        // The lambdas capture cipher, key and json by reference. These live until the end of this
        // size's iteration, as forms does.
        const Form forms[] = {
            { "enveloped", hex, [&] { return evpAndParse(cipher, key); } },
            { "plain", json, [&] { return QJsonDocument::fromJson(json).isObject(); } },
        };
        for (const Form& form : forms) {
            const auto decode = [&] { return HttpTool::parsedData(form.reply).isObject(); };
            // Both warm-up timings are thrown away, so first-call costs land in neither median.
            msPerCall(decode, calls); // warm up
            msPerCall(form.floor, calls);
            std::vector<double> full, floor;
            // Taking one full sample and one floor sample per round means machine load in a round
            // shifts both alike.
            for (int round = 0; round < kRounds; ++round) {
                full.push_back(msPerCall(decode, calls));
                floor.push_back(msPerCall(form.floor, calls));
            }
            // f is the parsedData median and b the floor median. Their ratio is what the goal line
            // judges.
            const double f = median(full), b = median(floor);
            std::printf("%-8s %-10s %10lld %15.4f %10.4f %7.2f\n", qPrintable(label), form.name,
                        qlonglong(form.reply.size()), f, b, f / b);
        }
    }
    std::printf("goal: ratio <= 1.3 at each size\n");
    return 0;
}
