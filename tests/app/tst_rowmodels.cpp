/*
 * Checks that each objectWithTitle overload of BaseFieldObject stores the title, placeholder and
 * cell height it is given, and sets only the flag named by its tagged arguments. The data rows
 * pick an overload by an index that the test's switch maps to one call, together with the four
 * flags that call must leave. A second test checks that LoginViewModel's factory stores the
 * placeholder, icon, height and secure flag.
 */
#include "app/rows/AboutMyselfModel.h"
#include "app/rows/BaseFieldObject.h"
#include "app/rows/EditClientModel.h"
#include "app/rows/FunctionModel.h"
#include "app/rows/LoginViewModel.h"
#include "app/rows/ManageLoginModel.h"
#include "app/rows/ManagePasswordModel.h"
#include "app/rows/OneKeyCheckModel.h"
#include "app/rows/RouterInfoModel.h"
#include "app/rows/RouterSettingModel.h"
#include "app/rows/SwitchModel.h"
#include "app/rows/TimeModel.h"
#include "app/rows/WeekModel.h"
#include "app/rows/WiFiSettingModel.h"

#include <QtTest>

class TestRowModels : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row pairs a form index with the exact flag set that form must produce; the switch in
    // the test holds the matching calls.
    void baseFieldObjectConstructors_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<bool>("isNumKeyboard");
        QTest::addColumn<bool>("isSecure");
        QTest::addColumn<bool>("isShowPwd");
        QTest::addColumn<bool>("isSeccode");
        QTest::newRow("number pad") << 0 << true << false << false << false;
        QTest::newRow("secure") << 1 << false << true << false << false;
        // Rows "secure, no eye" and "secure with eye" differ only in the ShowPwd tag, so isShowPwd
        // follows that tag alone; Secure by itself leaves it false.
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
        std::shared_ptr<B> made;
        // An index with no case leaves made null, so the QVERIFY below fails for a row added
        // without its constructor call.
        switch (form) {
        case 0:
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
        // The 44 passed as the third argument must reach cellHeight unchanged in every form.
        QCOMPARE(made->cellHeight, 44);
        QCOMPARE(made->isNumKeyboard, isNumKeyboard);
        QCOMPARE(made->isSecure, isSecure);
        QCOMPARE(made->isShowPwd, isShowPwd);
        QCOMPARE(made->isSeccode, isSeccode);
        // Fields no constructor names keep their defaults.
        QVERIFY(made->content.isNull());
        QVERIFY(!made->isFocus);
        QVERIFY(!made->isRegion);
    }

    // No title field is compared; the check covers the placeholder, the icon name, the height of
    // 50 and the trailing true arriving as isSecure.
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
};

QTEST_GUILESS_MAIN(TestRowModels)
#include "tst_rowmodels.moc"
