/*
 * Tests QTextField in two modes. As a plain field it shows a done bar above the keyboard. In
 * region mode a three-wheel picker of provinces, cities and areas, read from an address JSON file,
 * takes the keyboard's place. Each choice on the picker is expected to write a code "0_p_c_a" of
 * 1-based indices to Defaults, synchronised to its file, and to put the chosen names in the field.
 * The data rows feed the bundled list, sparse lists, an empty list, broken JSON and a missing file
 * through the same steps: choose with simulated clicks, then compare text, code, stored value and
 * wheel positions.
 */
#include "TestEnvironment.h"
#include "app/widgets/QTextField.h"
#include "platform/Defaults.h"
#include "platform/Scheduler.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Window.h"
#include "service/DefaultsKeys.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QtTest>

namespace {

// The region code as the defaults file holds it: only a synchronised write counts.
QString storedAreaCode()
{
    // Opens the defaults file itself rather than asking Defaults, so a value kept only in memory
    // reads as empty.
    QSettings file(Defaults::shared().fileName(), QSettings::IniFormat);
    return file.value(QString(DefaultsKeys::User_AreaCode)).toString();
}

// A list whose second province has no cities and whose first province's second city has no areas.
QJsonArray sparseAddress()
{
    // The first province has two cities: the first has two areas and the second has none. The
    // second province has an empty city list, and the third has no "city" key at all.
    const QJsonObject full { { "cityName", "甲市" }, { "areas", QJsonArray { "一区", "二区" } } };
    const QJsonObject bare { { "cityName", "乙市" }, { "areas", QJsonArray {} } };
    return QJsonArray {
        QJsonObject { { "province", "甲省" }, { "city", QJsonArray { full, bare } } },
        QJsonObject { { "province", "空省" }, { "city", QJsonArray {} } },
        QJsonObject { { "province", "丙省" } },
    };
}

// Turns a wheel of the picker onto row by a click on that row, as the user would, and lets it settle.
void choose(PickerView* picker, int component, int row)
{
    // The selected row sits in the middle of the wheel, and -1 (nothing selected) counts as row 0.
    // The click lands (row - from) rows above or below the middle. For example, a 200-high picker
    // with 40-high rows, going from row 0 to row 2, is clicked at y = 100 + 80 = 180.
    const int from = qMax(0, picker->selectedRowInComponent(component));
    const int y = picker->height() / 2 + (row - from) * picker->rowHeightForComponent(component);
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->rectForComponent(component).center().x(), y));
    // Lets the wheel finish snapping onto the clicked row before the next choice.
    Scheduler::shared().advance(PickerView::SnapMs);
}

} // namespace

class TestQTextField : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { false, true });
        m_window = std::make_unique<Window>();
        m_screen = std::make_shared<ViewController>();
        m_nav = std::make_shared<NavigationController>(m_screen);
        m_window->setRootViewController(m_nav);
        m_window->makeKeyAndVisible();
        // Makes the window active so that the field can take focus in the test.
        QApplication::setActiveWindow(m_window.get());
        m_field = new QTextField(m_screen->view());
        m_field->setGeometry(20, 20, 300, 44);
        m_field->show();
    }
    void cleanup()
    {
        m_window.reset();
        m_nav.reset();
        m_screen.reset();
        m_env.reset();
    }

    void theDoneBarRidesOnTheKeyboardAndEndsEditing()
    {
        QVERIFY(m_field->becomeFirstResponder());
        Keyboard* keyboard = Keyboard::existing(m_field);
        QVERIFY(keyboard && keyboard->isShown());
        QWidget* bar = m_field->toolbar();
        Button* finish = m_field->finish();
        QVERIFY(bar->isVisible());
        QVERIFY(!m_field->inputView()); // a plain field keeps the keyboard
        const QRect band = keyboard->shownFrame();
        // The bar spans the window, is 35 high and sits right on top of the keyboard's shown
        // frame. The finish button fills the last 40 pixels of it.
        QCOMPARE(QRect(bar->mapTo(m_window.get(), QPoint(0, 0)), bar->size()),
                 QRect(0, band.top() - 35, m_window->width(), 35));
        QCOMPARE(finish->geometry(), QRect(m_window->width() - 40, 0, 40, 35));
        QCOMPARE(finish->text(), QString("完成"));
        QCOMPARE(finish->titleColor(), QColor(Qt::white));
        QCOMPARE(finish->font().pixelSize(), 14);
        // A point near the bar's corner samples its background colour.
        QCOMPARE(bar->grab().toImage().pixelColor(5, 5), QColor(225, 225, 225));

        // Finishing must resign the field and hide both the keyboard and the bar.
        QTest::mouseClick(finish, Qt::LeftButton);
        QVERIFY(!m_field->isFirstResponder());
        QVERIFY(!keyboard->isShown());
        QVERIFY(!bar->isVisible());
    }

    void regionModeStartsOnTheFirstEntriesAndSwitchesBack()
    {
        // Before region mode the field already reports the first entries, with 1-based indices,
        // yet has loaded no province list.
        QCOMPARE(m_field->regionCode(), QString("0_1_1_1"));
        QCOMPARE(QStringList({ m_field->provinceName(), m_field->cityName(), m_field->areaName() }),
                 QStringList({ "北京", "北京", "北京市" }));
        QCOMPARE(QList<qint64>({ m_field->provinceIndex(), m_field->cityIndex(), m_field->areaIndex() }),
                 QList<qint64>({ 1, 1, 1 }));
        QVERIFY(m_field->provinces().isEmpty());

        // Region mode loads the list and installs the picker as input view; each wheel has as many
        // rows as the matching list.
        m_field->setRegion(true);
        PickerView* picker = m_field->picker();
        QVERIFY(picker);
        QCOMPARE(m_field->inputView(), picker);
        QVERIFY(m_field->provinces().size() >= 5);
        QCOMPARE(picker->numberOfRowsInComponent(0), m_field->provinces().size());
        QCOMPARE(picker->numberOfRowsInComponent(1), m_field->citys().size());
        QCOMPARE(picker->numberOfRowsInComponent(2), m_field->areas().size());
        // The second argument is the row and the third the component, as the first title of the
        // area wheel, 北京市, shows.
        QCOMPARE(m_field->titleForRow(picker, 0, 0), QString("北京"));
        QCOMPARE(m_field->titleForRow(picker, 0, 2), QString("北京市"));
        // Installing the picker neither fills the field nor stores a code; only a choice does.
        QVERIFY(m_field->text().isEmpty()); // nothing chosen yet
        QVERIFY(!Defaults::shared().contains(QString(DefaultsKeys::User_AreaCode)));

        // A pooled form cell bound to an ordinary row gets its keyboard back.
        m_field->setRegion(false);
        QVERIFY(!m_field->region());
        QVERIFY(!m_field->inputView());
        QVERIFY(m_field->becomeFirstResponder());
        QVERIFY(m_field->toolbar()->isVisible());
    }

    // Choices are "component:row" (0-based rows), made on the picker in order. An empty code means
    // nothing may be stored.
    void eachChoiceStoresTheCodeAndShowsTheNames_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");

        // Choices are 0-based rows and the code is 1-based: rows 2, 1 and 3 give 0_3_2_4.
        QTest::newRow("3rd province, 2nd city, 4th area")
            << "bundled" << QStringList { "0:2", "1:1", "2:3" } << "0_3_2_4"
            << "河北唐山开平区";
        // Changing the province resets city and area to their first entries: province row 4 gives
        // 0_5_1_1.
        QTest::newRow("then the 5th province: back to its first city and area")
            << "bundled" << QStringList { "0:2", "1:1", "2:3", "0:4" } << "0_5_1_1"
            << "辽宁沈阳和平区";
        QTest::newRow("another city: back to its first area")
            << "bundled" << QStringList { "0:2", "2:3", "1:1" } << "0_3_2_1"
            << "河北唐山路南区";
        QTest::newRow("only an area of the first city") << "bundled" << QStringList { "2:1" } << "0_1_1_2"
                                                        << "北京北京东城区";
        // A province without cities still gets city and area index 1, and the text holds only the
        // province.
        QTest::newRow("a province without cities") << "sparse" << QStringList { "0:1" } << "0_2_1_1"
                                                   << "空省";
        QTest::newRow("a province without a city list") << "sparse" << QStringList { "0:2" } << "0_3_1_1"
                                                        << "丙省";
        // Province row 0 is already selected, so the wheel is moved away and back first. The
        // second city, which has no areas, then gives 0_1_2_1 and a text with no area name.
        QTest::newRow("a city without areas") << "sparse" << QStringList { "0:1", "0:0", "1:1" } << "0_1_2_1"
                                              << "甲省乙市";
        // A list with no provinces leaves every wheel empty, stores nothing and keeps the default
        // code.
        QTest::newRow("an empty list") << "empty" << QStringList { "0:0", "1:0", "2:0" } << ""
                                       << "";
        QTest::newRow("a list that is not JSON") << "garbled" << QStringList { "0:0" } << ""
                                                 << "";
        QTest::newRow("no list at all") << "missing" << QStringList { "0:0" } << ""
                                        << "";
    }
    void eachChoiceStoresTheCodeAndShowsTheNames()
    {
        QFETCH(QString, address);
        QFETCH(QStringList, choices);
        QFETCH(QString, code);
        QFETCH(QString, text);

        const QString path = m_env->path() + "/Address.json";
        // "bundled" keeps the default list and "missing" points at a path where no file is
        // written. "garbled" writes JSON that breaks off.
        if (address != "bundled" && address != "missing") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (address == "sparse")
                file.write(QJsonDocument(sparseAddress()).toJson());
            else if (address == "empty")
                file.write("[]");
            else
                file.write("[{\"province\": \"北京\", ");
        }
        if (address != "bundled")
            QTextField::setAddressPath(path);

        m_field->setRegion(true);
        QVERIFY(m_field->becomeFirstResponder());
        PickerView* picker = m_field->picker();
        QVERIFY(picker->isVisible());
        for (const QString& choice : choices)
            choose(picker, choice.section(':', 0, 0).toInt(), choice.section(':', 1).toInt());

        QCOMPARE(m_field->text(), text);
        if (code.isEmpty()) {
            for (int component = 0; component < 3; ++component)
                QCOMPARE(picker->numberOfRowsInComponent(component), 0);
            QVERIFY(!Defaults::shared().contains(QString(DefaultsKeys::User_AreaCode)));
            QCOMPARE(m_field->regionCode(), QString("0_1_1_1"));
            return;
        }
        QCOMPARE(m_field->regionCode(), code);
        QCOMPARE(storedAreaCode(), code);
        // The wheels stand on the choice; a wheel with nothing to show stands nowhere.
        const QStringList positions = code.split('_').mid(1);
        for (int component = 0; component < 3; ++component) {
            const int expected
                = picker->numberOfRowsInComponent(component) == 0 ? -1 : positions.at(component).toInt() - 1;
            QCOMPARE(picker->selectedRowInComponent(component), expected);
        }
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Window> m_window;
    std::shared_ptr<ViewController> m_screen;
    std::shared_ptr<NavigationController> m_nav;
    // A guarded pointer, as the field belongs to the screen's view and goes with it.
    QPointer<QTextField> m_field;
};

QTEST_MAIN(TestQTextField)
#include "tst_qtextfield.moc"
