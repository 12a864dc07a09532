/*
 * Checks that the row-model records start with their defaults and that each BaseFieldObject
 * factory overload sets only the flags its arguments name. A data-driven test maps a form index
 * through a switch to one overload, then compares all four flags and the shared title, hint and
 * height against the table row. Further tests check LoginViewModel's factory, and that a
 * never-touched text field is a null QString, which a form check can tell apart from a cleared
 * empty one, while numbers start at 0, flags at false and optional colours unset.
 */
#include "service/records/AboutMyselfModel.h"
#include "service/records/BaseFieldObject.h"
#include "service/records/EditClientModel.h"
#include "service/records/FunctionModel.h"
#include "service/records/LoginViewModel.h"
#include "service/records/ManageLoginModel.h"
#include "service/records/ManagePasswordModel.h"
#include "service/records/OneKeyCheckModel.h"
#include "service/records/RouterInfoModel.h"
#include "service/records/RouterSettingModel.h"
#include "service/records/SwitchModel.h"
#include "service/records/TimeModel.h"
#include "service/records/WeekModel.h"
#include "service/records/WiFiSettingModel.h"

#include <QtTest>

class TestRowModels : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row gives a form index that the test's switch turns into one factory call, plus the
    // four flags that call must leave set; for example form 3 passes Secure and ShowPwd both true,
    // so only isSecure and isShowPwd are expected true.
    void baseFieldObjectConstructors_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<bool>("isNumKeyboard");
        QTest::addColumn<bool>("isSecure");
        QTest::addColumn<bool>("isShowPwd");
        QTest::addColumn<bool>("isSeccode");
        QTest::newRow("number pad") << 0 << true << false << false << false;
        QTest::newRow("secure") << 1 << false << true << false << false;
        // Passing ShowPwd false gives the same flags as form 1, where ShowPwd is not passed at
        // all.
        QTest::newRow("secure, no eye") << 2 << false << true << false << false;
        QTest::newRow("secure with eye") << 3 << false << true << true << false;
        QTest::newRow("verification code") << 4 << false << false << false << true;
    }
    void baseFieldObjectConstructors()
    {
        QFETCH(int, form);
        QFETCH(bool, isNumKeyboard);
        QFETCH(bool, isSecure);
        QFETCH(bool, isShowPwd);
        QFETCH(bool, isSeccode);
        using B = BaseFieldObject;
        const QString title = QStringLiteral("手机号");
        const QString hint = QStringLiteral("请输入手机号");
        // Stays null if form matches no case, and the QVERIFY below then fails the row.
        std::shared_ptr<B> made;
        switch (form) {
        case 0:
            // Every form passes the same title, hint and height 44, so only the flag arguments
            // differ between rows.
            made = B::objectWithTitle(title, hint, 44, B::NumKeyboard { true });
            break;
        case 1:
            made = B::objectWithTitle(title, hint, 44, B::Secure { true });
            break;
        case 2:
            made = B::objectWithTitle(title, hint, 44, B::Secure { true }, B::ShowPwd { false });
            break;
        case 3:
            made = B::objectWithTitle(title, hint, 44, B::Secure { true }, B::ShowPwd { true });
            break;
        case 4:
            made = B::objectWithTitle(title, hint, 44, B::Seccode { true });
            break;
        }
        QVERIFY(made);
        QCOMPARE(made->title, title);
        QCOMPARE(made->placeholder, hint);
        QCOMPARE(made->cellHeight, 44);
        QCOMPARE(made->isNumKeyboard, isNumKeyboard);
        QCOMPARE(made->isSecure, isSecure);
        QCOMPARE(made->isShowPwd, isShowPwd);
        QCOMPARE(made->isSeccode, isSeccode);
        // Fields no constructor names keep their defaults.
        QVERIFY(made->content.isNull());
        // Focus and region flags are not set by any overload and must start false.
        QVERIFY(!made->isFocus);
        QVERIFY(!made->isRegion);
    }

    // The factory takes placeholder, icon name, height and a secure flag; only those fields are
    // checked, with content left null and focus off.
    void loginViewModelKeepsNoTitle()
    {
        const auto made = LoginViewModel::objectWithTitle(QStringLiteral("账号"), QStringLiteral("请输入账号"),
                                                          QStringLiteral("login_user"), 50, true);
        QCOMPARE(made->placeholder, QStringLiteral("请输入账号"));
        QCOMPARE(made->icon, QStringLiteral("login_user"));
        QCOMPARE(made->cellHeight, 50);
        QVERIFY(made->isSecure);
        QVERIFY(made->content.isNull());
        QVERIFY(!made->isFocus);
    }

    void untouchedFieldsAreNothingRatherThanEmpty()
    {
        // A form check can tell "never typed into" from "cleared".
        ManageLoginModel login;
        // A default-constructed QString is null; assigning an empty literal makes it non-null but
        // empty, the distinction the check above relies on.
        QVERIFY(login.content.isNull());
        login.content = QStringLiteral("");
        QVERIFY(!login.content.isNull());
        QVERIFY(login.content.isEmpty());

        WiFiSettingModel wifi;
        // Numbers start at 0, every flag false, and the hint text null.
        QCOMPARE(wifi.type, 0);
        QCOMPARE(wifi.cellHeight, 0);
        QVERIFY(!wifi.isBtnSelect && !wifi.isHide && !wifi.is2GInfo);
        QVERIFY(wifi.douleHint.isNull());

        EditClientModel edit;
        QVERIFY(!edit.isEdit && !edit.isBtnType && !edit.isMyself);

        TimeModel time;
        QVERIFY(time.startHour.isNull() && time.endSec.isNull() && !time.isOnDay);

        OneKeyCheckModel check;
        // The colour is a std::optional, so "unset" differs from any stored value, 0 included;
        // after assignment it compares equal to an optional holding the same number.
        QVERIFY(!check._content1Color.has_value());
        check._content1Color = 0xFFFF6600u;
        QCOMPARE(check._content1Color, std::optional<quint32>(0xFFFF6600u));
        QCOMPARE(check._iconType, 0);
    }
};

// Runs the slots under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestRowModels)
#include "tst_rowmodels.moc"
