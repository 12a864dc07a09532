/*
 * Tests NetWorkManage's update check and advert list against the emulator, along with
 * ServerDataManager's reply cache. RequestOutcome records the order of success and failure
 * callbacks with their values and errors. When a request fails, the failure comes first, and a
 * cached reply for the same exact URL, if there is one, follows as a success. Cached replies live
 * in Documents/ServerData under the MD5 of the full URL. An HTML page is not stored, while a JSON
 * reply carrying an error is. init points the service host at the emulator and clears AppState
 * before and after each test.
 */
#include "RequestOutcome.h"
#include "TestEnvironment.h"
#include "service/net/NetWorkManage.h"
#include "service/net/ServerDataManager.h"
#include "service/records/AppState.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

// The update check and the advert list, and the reply cache that stands in when the service is away.
class TestAppService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { true, false });
        // The service host comes from this setting, so every request reaches the emulator.
        m_env->setEnv("VESTARO_APP_SERVICE_HOST", m_env->emulatorAddress().toUtf8());
        AppState::reset();
    }
    void cleanup()
    {
        m_env.reset();
        AppState::reset();
    }

    void updateCheckIsAPlainGetWithItsPairsInOrder()
    {
        RequestOutcome r = checkUpdate();
        QCOMPARE(r.order, QStringList { "success" });
        QCOMPARE(r.values.first()["ret"].toInt(-1), 0);
        QCOMPARE(r.values.first()["ver_type"].toString(), QString("0"));

        const auto log = m_env->emulator().requestsFor("Service/App/checkupdate?");
        QCOMPARE(log.size(), 1);
        // Pairs go out in the order given, unsorted and without the content= envelope.
        QCOMPARE(log.first().query, QByteArray("appid=7529077508&vercode=22&0ASE=AppleStore"));
        QVERIFY(!log.first().enveloped);
        QVERIFY(!log.first().query.contains("content="));
    }

    void advertListNamesPicturesOnTheEmulator()
    {
        RequestOutcome r = adverts("1");
        QCOMPARE(r.order, QStringList { "success" });
        const QJsonArray list = r.values.first()["list"].toArray();
        QCOMPARE(list.size(), 3);
        for (const QJsonValue& advert : list) {
            // Each advert's picture host names the emulator's /adv path.
            QCOMPARE(advert["pichost"].toString(), "http://" + m_env->emulatorAddress() + "/adv");
            QVERIFY(!advert["pic"].toString().isEmpty());
            QCOMPARE(advert["postion"].toString(), QString("1"));
        }
        // Position 4 lists a single advert.
        QCOMPARE(adverts("4").values.first()["list"].toArray().size(), 1);
    }

    void offlineReplaysTheCachedReplyAfterTheFailure()
    {
        QCOMPARE(checkUpdate().order, QStringList { "success" });
        const QString file = cacheFileFor(updateURL());
        QVERIFY(QFile::exists(file));

        // With the emulator stopped, the failure comes first, with an error, and the cached copy
        // follows as a success.
        m_env->emulator().stop();
        RequestOutcome r = checkUpdate();
        QCOMPARE(r.order, (QStringList { "failure", "success" }));
        QVERIFY(r.errors.first().has_value());
        QCOMPARE(r.values.first()["ver_code"].toString(), QString("22"));
    }

    void noCopyNoReplay()
    {
        m_env->emulator().stop();
        RequestOutcome r = checkUpdate();
        QCOMPARE(r.order, QStringList { "failure" });
        QVERIFY(!QFile::exists(cacheFileFor(updateURL())));
    }

    void aPortalPageDoesNotReplaceAGoodCopy()
    {
        QCOMPARE(checkUpdate().order, QStringList { "success" });
        // An HTML sign-in page fails without an error and leaves the earlier copy in the cache, as
        // the later 503 replay shows.
        m_env->emulator().setFault("Service/App/checkupdate",
                                   { 0, 0, QByteArray("<html>Wi-Fi sign in</html>"), false });
        RequestOutcome portal = checkUpdate();
        QCOMPARE(portal.order, QStringList { "failure" });
        QVERIFY(!portal.errors.first().has_value());

        m_env->emulator().setFault("Service/App/checkupdate", { 0, 503, QByteArray(), false });
        RequestOutcome r = checkUpdate();
        QCOMPARE(r.order, (QStringList { "failure", "success" }));
        QCOMPARE(r.values.first()["ver_code"].toString(), QString("22"));
    }

    void aRefusedReplyIsKeptAndReplayedWithoutTheErrorTest()
    {
        // A JSON reply with an error key counts as a failure but is still cached. Replayed
        // offline, it comes back as a success carrying error 1.
        m_env->emulator().setFault("Service/App/checkupdate", { 0, 0, QByteArray(R"({"error":1})"), false });
        QCOMPARE(checkUpdate().order, QStringList { "failure" });
        m_env->emulator().stop();
        RequestOutcome r = checkUpdate();
        QCOMPARE(r.order, (QStringList { "failure", "success" }));
        QCOMPARE(r.values.first()["error"].toInt(), 1);
    }

    void cacheFilesFollowTheExactURL()
    {
        ServerDataManager& cache = ServerDataManager::sharedInstance();
        const QString a = "http://h/Service/App/getAdvList?appid=1&postion=1";
        const QString b = "http://h/Service/App/getAdvList?postion=1&appid=1";
        // The file name is the hex MD5 of the URL text, so reordered query pairs name a different
        // file.
        QCOMPARE(QFileInfo(cache.pathForUrl(a, std::nullopt)).fileName(), ServerDataManager::md5StringForUrl(a));
        QVERIFY(cache.pathForUrl(a, std::nullopt) != cache.pathForUrl(b, std::nullopt));
        // The empty URL gives the well-known MD5 of no input, in lower case.
        QCOMPARE(ServerDataManager::md5StringForUrl(""), QString("d41d8cd98f00b204e9800998ecf8427e"));

        cache.saveJsonDataForUrl(a, std::nullopt, "{\"v\":1}");
        cache.saveJsonDataForUrl(a, std::nullopt, "{\"v\":2}");
        // A second write replaces the first.
        QCOMPARE(cache.jsonDataForUrl(a, std::nullopt), std::optional<QByteArray>("{\"v\":2}"));
        QCOMPARE(cache.jsonDataForUrl(b, std::nullopt), std::nullopt);

        // The folder may vanish while the app runs; the next write makes it again.
        QVERIFY(QDir(QDir(ServerDataManager::pathForDocuments()).filePath("ServerData")).removeRecursively());
        QCOMPARE(checkUpdate().order, QStringList { "success" });
        QVERIFY(QFile::exists(cacheFileFor(updateURL())));
    }

private:
    QString updateURL() const
    {
        // The pairs must be spelled in the order checkUpdate passes them, or the cache file name
        // differs.
        return "http://" + m_env->emulatorAddress()
            + "/Service/App/checkupdate?appid=7529077508&vercode=22&0ASE=AppleStore";
    }
    static QString cacheFileFor(const QString& url)
    {
        return QDir(QDir(ServerDataManager::pathForDocuments()).filePath("ServerData"))
            .filePath(ServerDataManager::md5StringForUrl(url));
    }

    RequestOutcome checkUpdate()
    {
        return recordRequest([](auto ok, auto fail) {
            NetWorkManage::sharedClient().WebCheckAppVersion(
                QueryParams { { "appid", "7529077508" }, { "vercode", "22" }, { "0ASE", "AppleStore" } }, ok, fail);
        });
    }
    RequestOutcome adverts(const QString& position)
    {
        return recordRequest([&](auto ok, auto fail) {
            NetWorkManage::sharedClient().advListByGetHttpWithParams(
                QueryParams { { "appid", "7529077508" }, { "version", "2.2.0" }, { "postion", position } }, ok, fail);
        });
    }

    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_GUILESS_MAIN(TestAppService)
#include "tst_app_service.moc"
