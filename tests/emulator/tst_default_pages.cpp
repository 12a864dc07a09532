// What the emulator serves for the adverts: every picture the advert list names, and the web pages
// (advert links, FAQ, store), each with one picture 640 wide and one shown 300 wide.

#include "TestEnvironment.h"
#include "platform/GuardedNetworkAccessManager.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

// Each test row runs against a fresh TestEnvironment built in init and dropped in cleanup, so
// whatever one row fetches cannot affect the next.
class TestDefaultPages : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;

    // Status and body of a GET.
    std::pair<int, QByteArray> get(const QString& url)
    {
        // The unique_ptr owns the reply, so the reply is deleted when get returns on either path.
        std::unique_ptr<QNetworkReply> reply(GuardedNetworkAccessManager::shared().get(QNetworkRequest(QUrl(url))));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        // A reply that has not finished within ten seconds gives status 0 and an empty body, so
        // the 200 comparisons fail instead of the test hanging.
        if (!finished.wait(10000))
            return { 0, {} };
        // The status attribute converts to 0 when the reply carries no HTTP status, as after a
        // connection error.
        return { reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll() };
    }

    // With an empty path this yields only the scheme and emulator address, which is the prefix
    // every served link must start with.
    QString local(const QString& path) const { return QStringLiteral("http://") + m_env->emulatorAddress() + path; }

private Q_SLOTS:
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    void cleanup() { m_env.reset(); }

    // Each row gives the position sent in the query, how many adverts the list must hold, and the
    // pixel height of their PNGs; every picture must be 640 wide. For example, position "1" must
    // list 3 banners of 640x260.
    void advertPicturesAndLinksAreServed_data()
    {
        QTest::addColumn<QString>("position");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("height");
        QTest::newRow("banners") << "1" << 3 << 260;
        QTest::newRow("launch advert") << "4" << 1 << 1136;
    }
    void advertPicturesAndLinksAreServed()
    {
        QFETCH(QString, position);
        QFETCH(int, count);
        QFETCH(int, height);
        const auto [status, body] = get(local(QStringLiteral("/Service/App/getAdvList?postion=") + position));
        QCOMPARE(status, 200);
        const QJsonArray list = QJsonDocument::fromJson(body).object().value("list").toArray();
        QCOMPARE(list.size(), count);
        for (const QJsonValue& entry : list) {
            const QJsonObject advert = entry.toObject();
            // The picture address is pichost and pic joined by a slash, so pichost must be an
            // absolute address, since get uses it as given.
            const QString address = advert.value("pichost").toString() + "/" + advert.value("pic").toString();
            const auto [pictureStatus, picture] = get(address);
            QCOMPARE(pictureStatus, 200);
            // A body that does not decode as PNG gives a null image of size 0x0, which fails this
            // comparison.
            QCOMPARE(QImage::fromData(picture, "PNG").size(), QSize(640, height));
            const QString action = advert.value("picaction").toString();
            // Only actions containing "http" are treated as links; each must point back at the
            // emulator and answer 200, and any other action is not fetched.
            if (action.contains("http")) {
                QVERIFY2(action.startsWith(local(QString())), qPrintable(action));
                QCOMPARE(get(action).first, 200);
            }
        }
    }

    void pagesHoldAWideAndANarrowPicture_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("tips") << "/adv/tips.html";
        QTest::newRow("launch") << "/adv/launch.html";
        QTest::newRow("FAQ") << "/faq.html";
        QTest::newRow("store") << "/store.html";
        QTest::newRow("web site") << "/";
    }
    void pagesHoldAWideAndANarrowPicture()
    {
        QFETCH(QString, path);
        const auto [status, body] = get(local(path));
        QCOMPARE(status, 200);
        const QString html = QString::fromUtf8(body);
        QList<int> widths;
        // Capture 1 is the src of each img tag and capture 2 is the rest of the tag after src, so
        // only a width written after src is seen.
        static const QRegularExpression img(QStringLiteral("<img[^>]*src=\"([^\"]+)\"([^>]*)>"));
        for (auto it = img.globalMatch(html); it.hasNext();) {
            const auto match = it.next();
            const QImage picture = QImage::fromData(get(local(match.captured(1))).second, "PNG");
            QVERIFY2(!picture.isNull(), qPrintable(match.captured(1)));
            static const QRegularExpression width(QStringLiteral("width=\"(\\d+)\""));
            const auto given = width.match(match.captured(2));
            // An img with width="300" counts as 300, and one without a width counts as the decoded
            // picture's pixel width, e.g. 640.
            widths << (given.hasMatch() ? given.captured(1).toInt() : picture.width());
        }
        // Exactly two img tags must appear, with the wide one first.
        QCOMPARE(widths, QList<int>({ 640, 300 }));
    }
};

// QTEST_GUILESS_MAIN supplies a QCoreApplication, whose event loop the network replies and
// QSignalSpy::wait depend on.
QTEST_GUILESS_MAIN(TestDefaultPages)
#include "tst_default_pages.moc"
