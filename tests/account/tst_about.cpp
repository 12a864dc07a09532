#include "ScreenFixture.h"
#include "TableGestures.h"
#include "account/AboutMyselfCell.h"
#include "account/AboutMyselfViewController.h"
#include "account/AccountScreens.h"
#include "app/ScreenFactory.h"
#include "platform/AppConfig.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SlideTransition.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <QLabel>
#include <QtTest>

namespace {

// Fed to the app through the environment in init, then expected both as the third row's text and
// as the dial prompt's message.
const QString kHotline = QStringLiteral("400-860-2468");

// Stands for the web page screen of the shell: keeps the address it was given.
class FakeWebPage final : public BaseViewController
{
    Q_OBJECT
    Q_PROPERTY(QString url READ url WRITE setUrl)
public:
    QString url() const { return m_url; }
    void setUrl(const QString& url) { m_url = url; }

private:
    QString m_url;
};

// Stands for the user centre under the About screen, which leaves the bar white.
class WhiteBarScreen final : public BaseViewController
{
    Q_OBJECT
protected:
    // Calls navBarByWhiteColor after the base class, so the About screen is pushed over a white
    // bar as it would be from the user centre.
    void viewWillAppear(bool animated) override
    {
        BaseViewController::viewWillAppear(animated);
        navBarByWhiteColor();
    }
};

} // namespace

// The About screen pushed over the fixture's home stand-in and a white-bar screen, as the user centre
// opens it; the web site is the emulator's.
class TestAbout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<ScreenFixture>();
        // Setting these before the screen is made lets the rows read the emulator's address and
        // the fixed hotline when they build their content.
        m_fixture->env().setEnv("VESTARO_WEBSITE_HOST", m_fixture->env().emulatorAddress().toUtf8());
        m_fixture->env().setEnv("VESTARO_HOTLINE_NUMBER", kHotline.toUtf8());
        account::registerScreens();
        ScreenFactory::registerScreen(QStringLiteral("WebAdvViewController"),
                                      [] { return std::make_shared<FakeWebPage>(); });
        m_opened.clear();
        // Opening a URL is diverted into m_opened, so dialling is observed as a recorded "tel:"
        // string instead of leaving the test.
        Application::sharedApplication().setOpenURLHook([this](const QUrl& url) { m_opened << url.toString(); });
        // The version row shows "V" plus this value, which gives the "V2.2.0" expected in the
        // first data row.
        QCoreApplication::setApplicationVersion(QStringLiteral("2.2.0"));
        m_screen = std::dynamic_pointer_cast<AboutMyselfViewController>(
            ScreenFactory::make(QStringLiteral("AboutMyselfViewController")));
        QVERIFY(m_screen);
        // Pushing the white-bar screen first puts it underneath, so the About screen appears as
        // the second push on top of it.
        m_fixture->show(std::make_shared<WhiteBarScreen>());
        m_fixture->show(m_screen);
    }
    void cleanup()
    {
        m_screen.reset();
        m_fixture.reset();
    }

    void rowsShowVersionSiteAndHotline_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("orange");
        QTest::addColumn<bool>("showsTap");

        QTest::newRow("version") << 0 << "当前版本"
                                 << "V2.2.0" << false << false;
        // The expected content is left empty here because the emulator's address is only known
        // once the fixture exists; the test fills it in at run time.
        QTest::newRow("web site") << 1 << "官方网站"
                                  << "" << true << true; // the emulator's address
        QTest::newRow("hotline") << 2 << "服务热线" << kHotline << true << false;
    }
    void rowsShowVersionSiteAndHotline()
    {
        QFETCH(int, row);
        QFETCH(QString, title);
        QFETCH(QString, content);
        QFETCH(bool, orange);
        QFETCH(bool, showsTap);
        if (content.isEmpty())
            content = m_fixture->env().emulatorAddress();

        // Section 0 holds all three rows: 0 is the version, 1 the web site and 2 the hotline.
        auto* cell = qobject_cast<AboutMyselfCell*>(m_screen->tableView()->cellForRowAtIndexPath({ 0, row }));
        QVERIFY(cell);
        QCOMPARE(cell->reuseIdentifier(), QString("AboutMyselfCell"));
        QCOMPARE(cell->height(), 51);
        QCOMPARE(cell->title()->text(), title);
        QCOMPARE(cell->content()->text(), content);
        const QColor colour = cell->content()->palette().color(QPalette::WindowText);
        // Only the web site and hotline rows use the theme orange. The version row keeps the
        // cell's default content colour, and only the site row shows a tap highlight.
        QCOMPARE(colour, orange ? BaseViewController::themeOrange() : AboutMyselfCell::defaultContentColor());
        QCOMPARE(cell->selectionStyle(),
                 showsTap ? TableViewCell::SelectionStyle::Default : TableViewCell::SelectionStyle::None);
    }

    // A reused cell gets a second model after an earlier one. The colour must follow the newest
    // model, not stay as the first model left it.
    void aPooledOrangeRowTakesTheDefaultColourBack()
    {
        AboutMyselfCell cell;
        cell.setModel({ "官方网站", "www.example.test", false });
        cell.setModel({ "当前版本", "V1", true });
        QCOMPARE(cell.content()->palette().color(QPalette::WindowText), AboutMyselfCell::defaultContentColor());
    }

    void headerAndNoticeSitAtTheirFractions()
    {
        const QSize screen = Window::screenSize();
        const double w = screen.width();
        const double h = screen.height();
        QCOMPARE(m_screen->title(), QString("关于我们"));
        QWidget* header = m_screen->tableView()->tableHeaderView();
        // Every size is a fraction of a 320×568 reference screen. For example, on a 320×568 screen
        // the header is 320×270, and the label is 200 wide at x = (320−200)/2 = 60 and y = 40.
        QCOMPARE(header->size(), QSize(int(w), int(h * 270 / 568)));
        auto* label = header->findChild<QLabel*>(QStringLiteral("scanLabel"));
        QCOMPARE(label->text(), QString("扫一扫 轻松玩转路由器"));
        const int labelWidth = int(w * 200 / 320);
        QCOMPARE(label->geometry(), QRect((int(w) - labelWidth) / 2, int(h * 40 / 568), labelWidth, 20));
        auto* code = header->findChild<ImageView*>(QStringLiteral("qrCode"));
        QCOMPARE(code->imageName(), QString("About_ORCode"));
        const int codeWidth = int(w * 130 / 320);
        // The code's top is the label's top plus its 20-point height plus a 15-point gap. On
        // 320×568 that gives a 130-wide code at x 95 and y 75, 130 tall.
        QCOMPARE(code->geometry(),
                 QRect((int(w) - codeWidth) / 2, int(h * 40 / 568) + 20 + 15, codeWidth, int(h * 130 / 568)));
        // The notice's top is 100/568 of the height above the bottom edge, for example y = 468 and
        // height 30 on a 568-tall screen.
        QCOMPARE(m_screen->noticeLabel()->geometry(), QRect(0, int(h - h * 100 / 568), int(w), int(h * 30 / 568)));
        QCOMPARE(m_screen->noticeLabel()->text(), AppConfig::shared().value(AppConfig::Key::AboutNotice));
        m_fixture->saveScreen("AboutMyselfViewController", "rows");
    }

    void theWebSiteRowOpensTheSite()
    {
        tapRow(m_screen->tableView(), { 0, 1 });
        // Advancing the fixture's clock by the slide duration finishes the push, so top() returns
        // the new screen.
        m_fixture->advance(SlideTransition::DurationMs);
        auto* page = dynamic_cast<FakeWebPage*>(m_fixture->top());
        QVERIFY(page);
        QCOMPARE(page->url(), "http://" + m_fixture->env().emulatorAddress());
        QCOMPARE(page->title(), QString("官方网站"));
        // After the push, no row may remain selected in the About table.
        QVERIFY(!m_screen->tableView()->indexPathForSelectedRow());
    }

    void theHotlineRowAsksBeforeDialling_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("opened");
        // The button at index 1 is "是" (yes) and dials a "tel:" URL of the hotline. Index 0 is "否"
        // (no) and opens nothing.
        QTest::newRow("是") << 1 << QStringList { "tel:" + kHotline };
        QTest::newRow("否") << 0 << QStringList {};
    }
    void theHotlineRowAsksBeforeDialling()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, opened);
        tapRow(m_screen->tableView(), { 0, 2 });
        AlertView* alert = ScreenFixture::topAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QString("是否拨打电话"));
        QCOMPARE(alert->message(), kHotline);
        QCOMPARE(alert->buttonTitleAtIndex(0), QString("否"));
        QCOMPARE(alert->buttonTitleAtIndex(1), QString("是"));
        // Nothing may be dialled before the user answers the prompt.
        QVERIFY(m_opened.isEmpty());
        QVERIFY(ScreenFixture::answerAlert(answer));
        QCOMPARE(m_opened, opened);
        // Answering either way keeps the About screen on top, so no screen is pushed.
        QCOMPARE(m_fixture->top(), m_screen.get());
    }

    void theVersionRowDoesNothing()
    {
        // Even after the full slide time, tapping the version row must push nothing, raise no
        // prompt and open no URL.
        tapRow(m_screen->tableView(), { 0, 0 });
        m_fixture->advance(SlideTransition::DurationMs);
        QCOMPARE(m_fixture->top(), m_screen.get());
        QVERIFY(!ScreenFixture::topAlert());
        QVERIFY(m_opened.isEmpty());
    }

private:
    std::unique_ptr<ScreenFixture> m_fixture;
    std::shared_ptr<AboutMyselfViewController> m_screen;
    QStringList m_opened;
};

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
