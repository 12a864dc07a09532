#include "TourRoute.h"

#include "TourDriver.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "shell/MainViewController.h"

#include <QAbstractButton>
#include <QTest>

namespace tour {

namespace {

using Leave = TourStop::Leave;

const QString kHome = QStringLiteral("MainViewController");

std::function<bool(TourDriver&)> tapNamed(const QString& objectName)
{
    return [objectName](TourDriver& tour) {
        QAbstractButton* button = tour.buttonNamed(objectName);
        if (button)
            tour.tap(button);
        return button != nullptr;
    };
}

std::function<bool(TourDriver&)> tapText(const QString& text)
{
    return [text](TourDriver& tour) {
        QAbstractButton* button = tour.button(text);
        if (button)
            tour.tap(button);
        return button != nullptr;
    };
}

std::function<bool(TourDriver&)> tapRow(const QString& title)
{
    return [title](TourDriver& tour) { return tour.tapRow(title); };
}

// A row that asks first: the alerts come, and the user says no to each.
std::function<bool(TourDriver&)> tapRowAndCancel(const QString& title)
{
    return [title](TourDriver& tour) {
        if (!tour.tapRow(title) || !tour.settle() || !tour.answerAlert(0))
            return false;
        while (tour.settle() && tour.answerAlert(0)) { }
        tour.clearMessages();
        return true;
    };
}

// The modules past the grid's eighth cell have no cell of their own: they open as a cell would open them.
std::function<bool(TourDriver&)> openModule(qint64 tag)
{
    return [tag](TourDriver& tour) {
        auto* home = dynamic_cast<MainViewController*>(tour.current());
        if (!home)
            return false;
        home->ModuleViewItemClicked(tag);
        return true;
    };
}

// The home's title drops the list of routers; a row switches to its router (the local one is listed
// as "<name> (本地）"). Should the list not be down, the user taps the title again.
std::function<bool(TourDriver&)> switchTo(const QString& router)
{
    return [router](TourDriver& tour) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!tapNamed(QStringLiteral("titleButton"))(tour))
                return false;
            tour.run(1000);
            if (tour.tapRow(router)) {
                // The list goes up on a spring; until then its backdrop takes the taps.
                tour.run(1000);
                return true;
            }
        }
        return false;
    };
}

// The router's admin sign-in with the demo router's password.
bool demoAdminSignIn(TourDriver& tour)
{
    return adminSignIn(tour, QStringLiteral("admin"));
}

// The one-key check runs its checks on its own timetable, each up to its request's time-out; its ring
// stops turning at the end (the driver counts a turning ring as busy).
bool oneKeyCheckEnds(TourDriver& tour)
{
    return tour.waitFor([&tour] { return tour.busy().isEmpty(); }, 300000)
        && tour.button(QStringLiteral("重新检测")) != nullptr;
}

bool signIn(TourDriver& tour)
{
    const QList<TextField*> fields = tour.current()->view()->findChildren<TextField*>();
    if (fields.size() != 2)
        return false;
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(fields.at(i), Qt::LeftButton);
        fields.at(i)->selectAll();
        QTest::keyClicks(fields.at(i), i == 0 ? kPhone : kPassword);
    }
    // A tap on the logo puts the keyboard away from over the buttons.
    if (QWidget* header = tour.current()->view()->findChild<QWidget*>(QStringLiteral("header")))
        tour.tap(header);
    tour.run(500);
    QAbstractButton* login = tour.button(QStringLiteral("登录"));
    if (!login)
        return false;
    tour.tap(login);
    return true;
}

} // namespace

bool adminSignIn(TourDriver& tour, const QString& password)
{
    for (TextField* field : tour.current()->view()->findChildren<TextField*>()) {
        if (field->isVisible() && field->isSecureTextEntry() && field->text().isEmpty()) {
            QTest::mouseClick(field, Qt::LeftButton);
            QTest::keyClicks(field, password);
        }
    }
    return tapNamed(QStringLiteral("loginBtn"))(tour);
}

QList<ModuleCell> moduleCells()
{
    return {
        { 0, QStringLiteral("NetWorkManageViewController"), true, {}, false, {} },
        // The hub's rows come from what the app holds; its firmware check reads nothing back.
        { 1, QStringLiteral("RouterSettingViewController"), false, {}, false, {} },
        { 2, QStringLiteral("SettingWiFiViewController"), true, {}, true, {} },
        { 3, QStringLiteral("ParentViewController"), true, {}, false, {} },
        // Nothing goes out before the user starts the test.
        { 4, QStringLiteral("NetSpeedTestViewController"), false, {}, false, {} },
        { 5, QStringLiteral("HealthyEnergyViewController"), true, {}, false, {} },
        { 6, QStringLiteral("VisitorNetWorkSwitchOnViewController"), true, {}, false, {} },
        // Each check that fails says so in its row.
        { 7, QStringLiteral("OneKeyCheckViewController"), true, QStringLiteral("检测失败"), false, oneKeyCheckEnds },
    };
}

QList<TourStop> start()
{
    return {
        { QStringLiteral("CloudLoginViewController"),
          [](TourDriver& tour) {
              if (!tour.launch() || !tour.settle())
                  return false;
              // The guide's last page offers the way in.
              for (int page = 0; page < 3; ++page)
                  tour.swipeToNextPage();
              return tapText(QStringLiteral("立即体验"))(tour);
          },
          Leave::Stay,
          {},
          false },
        { kHome, signIn, Leave::Stay },
    };
}

QList<TourStop> fromHome()
{
    QList<TourStop> stops;
    // The first module tap asks for the router's admin sign-in, which starts with the factory password.
    stops.append({ QStringLiteral("ManageLoginViewController"), tapNamed(QStringLiteral("module0")), Leave::Stay });
    stops.append({ kHome, demoAdminSignIn, Leave::Stay });
    for (const ModuleCell& module : moduleCells()) {
        stops.append({ module.screen, tapNamed(QStringLiteral("module%1").arg(module.cell)), Leave::Back, module.finish,
                       module.loads, module.failedText, module.openPage });
    }
    stops.append({ QStringLiteral("FirstSettingNetworkViewController"), openModule(108) });
    // Shows what the app holds at once and reads it afresh; a failed read leaves it as it was.
    stops.append({ QStringLiteral("RouterInfoViewController"), openModule(109), Leave::Back, {}, false });
    stops.append({ QStringLiteral("RouterAdminAccountViewController"), openModule(110), Leave::Back, {}, false });

    // The settings hub and each of its rows.
    const QString hub = QStringLiteral("RouterSettingViewController");
    stops.append({ hub, tapNamed(QStringLiteral("module1")), Leave::Stay, {}, false });
    stops.append({ QStringLiteral("SettingNetworkViewController"), tapRow(QStringLiteral("上网设置")) });
    // These three are forms over what the app holds; they send only when saved.
    stops.append(
        { QStringLiteral("LanReviseViewController"), tapRow(QStringLiteral("LAN设置")), Leave::Back, {}, false });
    stops.append({ QStringLiteral("RouterRenameViewController"),
                   tapRow(QStringLiteral("路由器名称设置")),
                   Leave::Back,
                   {},
                   false });
    stops.append({ QStringLiteral("RouterAdminAccountViewController"),
                   tapRow(QStringLiteral("管理密码设置")),
                   Leave::Back,
                   {},
                   false });
    // The firmware row only shows whether the firmware is the latest.
    stops.append({ hub, tapRow(QStringLiteral("路由器升级")), Leave::Stay });
    stops.append(
        { QStringLiteral("RouterInfoViewController"), tapRow(QStringLiteral("路由器信息")), Leave::Back, {}, false });
    stops.append({ hub, tapRowAndCancel(QStringLiteral("重启路由器")), Leave::Stay });
    stops.append({ hub, tapRowAndCancel(QStringLiteral("恢复出厂设置")), Leave::Stay });
    stops.append({ QStringLiteral("RemoveAccountBindingViewController"), tapRow(QStringLiteral("解绑账户")) });
    stops.append({ QStringLiteral("SeniorSettingViewController"),
                   tapNamed(QStringLiteral("navRightButton")),
                   Leave::Back,
                   {},
                   false });
    stops.append({ kHome, [](TourDriver& tour) { return tour.back(); }, Leave::Stay });

    // The user centre and each of its rows.
    const QString centre = QStringLiteral("UserInfoViewController");
    // The user centre shows the signed-in account at once; the nickname is refreshed behind it.
    stops.append({ centre, tapNamed(QStringLiteral("userButton")), Leave::Stay, {}, false });
    stops.append({ QStringLiteral("EditUserInfoViewController"), tapRow(QStringLiteral("小维")) });
    stops.append({ QStringLiteral("TiedRouterViewController"), tapRow(QStringLiteral("解绑路由器")) });
    stops.append(
        { QStringLiteral("AboutMyselfViewController"), tapRow(QStringLiteral("关于我们")), Leave::Back, {}, false });
    stops.append({ QStringLiteral("FeedbackStandInViewController"),
                   tapRow(QStringLiteral("一键吐槽")),
                   Leave::Back,
                   {},
                   false });
    stops.append({ kHome, [](TourDriver& tour) { return tour.back(); }, Leave::Stay });
    return stops;
}

QList<FaultVisit> faultVisits()
{
    QList<FaultVisit> visits;
    QList<TourStop> way;
    // Past the admin sign-in, which the fault pass makes while all is well.
    for (TourStop stop : fromHome().mid(2)) {
        if (stop.screen == kHome) {
            way.clear();
            continue;
        }
        if (!way.isEmpty() && stop.screen == way.last().screen)
            continue; // a row that stays on its screen
        if (stop.leave == Leave::Stay) {
            if (stop.loads) {
                TourStop there = stop;
                there.leave = Leave::Back;
                visits.append({ way, there });
            }
            way.append(stop);
            continue;
        }
        if (stop.loads)
            visits.append({ way, stop });
    }
    return visits;
}

QList<TourStop> deviceSave()
{
    const QString list = QStringLiteral("NetWorkManageViewController");
    QList<TourStop> stops;
    stops.append({ list, tapNamed(QStringLiteral("module0")), Leave::Stay });
    stops.append(
        { QStringLiteral("EditClientDeverViewController"), tapRow(QStringLiteral("小美的平板")), Leave::Stay });
    // A new name goes to the router and the detail closes by itself.
    stops.append({ list,
                   [](TourDriver& tour) {
                       const QList<TextField*> fields = tour.current()->view()->findChildren<TextField*>();
                       if (fields.isEmpty())
                           return false;
                       QTest::mouseClick(fields.first(), Qt::LeftButton);
                       fields.first()->selectAll();
                       QTest::keyClicks(fields.first(), QStringLiteral("StudyTablet"));
                       return tapNamed(QStringLiteral("navRightButton"))(tour);
                   },
                   Leave::Stay });
    stops.append({ kHome, [](TourDriver& tour) { return tour.back(); }, Leave::Stay });
    return stops;
}

QList<TourStop> finale()
{
    QList<TourStop> stops;
    // The relay-only router from the switcher, and its device list through the relay.
    stops.append({ kHome, switchTo(QStringLiteral("办公室")), Leave::Stay });
    // That router wants its own admin sign-in.
    stops.append({ QStringLiteral("ManageLoginViewController"), tapNamed(QStringLiteral("module0")), Leave::Stay });
    stops.append({ kHome, demoAdminSignIn, Leave::Stay });
    stops.append({ QStringLiteral("NetWorkManageViewController"), tapNamed(QStringLiteral("module0")) });
    stops.append({ kHome, switchTo(QStringLiteral("VR-1200AC")), Leave::Stay });

    stops.append({ QStringLiteral("OneKeyCheckViewController"), tapNamed(QStringLiteral("module7")), Leave::Back,
                   oneKeyCheckEnds });
    stops.append({ QStringLiteral("NetSpeedTestViewController"), tapNamed(QStringLiteral("module4")), Leave::Back,
                   [](TourDriver& tour) {
                       if (!tapText(QStringLiteral("开始测速"))(tour))
                           return false;
                       // Off the tour's step grid, so each phase starts within a step and some time
                       // passes before its first bytes, as on a real clock.
                       tour.run(50);
                       return tour.waitFor([&tour] { return tour.button(QStringLiteral("重新测试")) != nullptr; },
                                           30000)
                           && tour.settle();
                   } });

    stops.append({ QStringLiteral("UserInfoViewController"), tapNamed(QStringLiteral("userButton")), Leave::Stay });
    stops.append({ QStringLiteral("CloudLoginViewController"),
                   [](TourDriver& tour) {
                       return tapNamed(QStringLiteral("logoutButton"))(tour) && tour.settle() && tour.answerAlert(1);
                   },
                   Leave::Stay });
    return stops;
}

} // namespace tour
