/*
 * Tests OneKeyTableViewCell on its own in a real Window, and InternetAdvice::adviceFor against
 * router diagnoses. init gives each test a fresh TestEnvironment and a shown key window. show()
 * places a cell at full screen width and a given height, sets its model and adds it to the window.
 * Expected frames come from w() and h(), which scale design units from a 320×568 reference to the
 * current screen. makeRow builds models with fixed line colours, Listener records the titles that
 * presses deliver, and netState turns a QVariantMap into a NetStateModel for the advice cases.
 */
#include "TestEnvironment.h"
#include "diagnostics/InternetAdvice.h"
#include "diagnostics/OneKeyTableViewCell.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewFrame.h"
#include "platform/ui/Window.h"
#include "service/records/router/NetStateModel.h"

#include <QLabel>
#include <QtTest>

#include <memory>

using Row = std::shared_ptr<OneKeyCheckModel>;

namespace {

// Green is both the title colour and the border colour of the bordered buttons.
const QColor kGreen(77, 156, 93);
// The colour the orange line colour renders as; lineWrites checks a label against it.
const QColor kOrange(255, 128, 0);
const QColor kGray(128, 128, 128);

// The current screen width, which the expected frames are scaled against.
qreal W()
{
    return Window::screenSize().width();
}
qreal w(qreal x)
{
    // Scales an x value from the 320-wide reference; on a 375-wide screen, w(52) is 52·375/320,
    // about 60.9.
    return x * W() / 320;
}
qreal h(qreal y)
{
    // Scales a y value from the 568-high reference, in the same way as w().
    return y * Window::screenSize().height() / 568;
}

// The lines as built, before a row moves them.
QRectF builtLine(int line)
{
    return QRectF(w(52), h(20 + 10 * line), W() - w(100), h(15));
}

Row makeRow(const QString& c1, const QString& c2, const QString& c3, qint64 type)
{
    auto row = std::make_shared<OneKeyCheckModel>();
    row->_title = QStringLiteral("WiFi密码");
    row->_content1 = c1;
    row->_content2 = c2;
    row->_content3 = c3;
    row->_content1Color = OneKeyCheckColor::Gray;
    row->_content2Color = OneKeyCheckColor::Orange;
    row->_content3Color = OneKeyCheckColor::Gray;
    row->_iconType = type;
    return row;
}

QColor textColor(const QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}

// Stands in for the one-key check screen.
class Listener final : public QObject, public OneKeyCheckDelegate
{
public:
    // Each press adds one entry, so a test can compare the whole list and catch a missing press or
    // a doubled one.
    void selectButtonType(const QString& title) override { titles << title; }
    QStringList titles;
};

NetStateModel netState(const QVariantMap& fields)
{
    NetStateModel state;
    // Goes through QJsonValue so that strings and numbers both reach ReplyValue as a router would
    // send them.
    auto value = [&](const char* key) { return ReplyValue(QJsonValue::fromVariant(fields.value(key))); };
    // Only the keys present are set; absent fields keep the model's defaults, which the
    // empty-record case depends on.
    if (fields.contains("NetworkType"))
        state.NetworkType = value("NetworkType");
    if (fields.contains("WanIp"))
        state.WanIp = value("WanIp");
    if (fields.contains("PingWan"))
        state.PingWan = value("PingWan");
    if (fields.contains("DNS"))
        state.DNS = value("DNS");
    if (fields.contains("ErrorCode"))
        state.ErrorCode = value("ErrorCode");
    return state;
}

// The advice texts that adviceFor must return, compared whole and character for character.
const QString kDhcp = QStringLiteral("自动方式(DHCP)无法上网，请确认上联设备是否打开DHCP服务");
const QString kNoDns = QStringLiteral("无DNS，请至外网设置页面设置DNS");
const QString kCustomDns = QStringLiteral(
    "路由器使用了自定义DNS，可能会影响上网效果，如果已经影响上网效果，建议取消自定义DNS,如果上网没有影响，"
    "请忽略本条建议");
const QString kNoDialAnswer = QStringLiteral(
    "pppoe拨号请求发出无响应，可能由于宽带运营商线路不稳定，导致路由器pppoe拨号异常，请联系宽带运营商");
const QString kDialling = QStringLiteral("正在拨号，请稍候");
const QString kAccountUnusable = QStringLiteral("你的宽带账号无法使用，请联系宽带运营商");
const QString k678 = QStringLiteral(
    "有可能是运营商服务器正在升级，也有可能网线松动，建议拔掉网线10分钟后再试，如果还是不行，请联系宽带运营商");
const QString k691 = QStringLiteral("有可能是账号密码错误，也有可能是宽带费到期账号无法使用");
const QString k709 = QStringLiteral("密码可能太多或者密码与以前使用的密码不匹配,请联系宽带运营商");
const QString kStatic = QStringLiteral("静态IP设置有问题，静态IP上网方式有别于自动方式(DHCP)"
                                       "和宽带拨号上网方式，使用前请确认当前网络是否是静态IP网络，如果是，"
                                       "请向网络管理员核实IP地址、子网掩码、网关、首选DNS、备用DNS等参数");
// Two numbered steps joined by a newline; the expected answer for every diagnosis that no other
// rule matches.
const QString kDefault = QStringLiteral("1.请重启宽带运营商设备，如依然无法解决，请联系宽带运营商\n"
                                        "2.请尝试开启路由器mac克隆功能，克隆能上网的路由器的mac地址");

} // namespace

// The one-key check's row: its looks per row type, its lines, its button, and the Internet advice.
class TestOneKeyTableViewCell : public QObject
{
    Q_OBJECT
private:
    // A row as the check shows it: in the window, the check's width and the given height.
    OneKeyTableViewCell* show(const Row& row, int height, int y = 100)
    {
        auto* cell = new OneKeyTableViewCell;
        // Full screen width at the given height, 100 down from the top unless y says otherwise.
        cell->setGeometry(0, y, int(W()), height);
        cell->setModel(row);
        m_window->addSubview(cell);
        cell->show();
        return cell;
    }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { false, true });
        m_window = std::make_unique<Window>();
        // The window is shown, because a child reports isVisible() only while its ancestors are
        // visible.
        m_window->makeKeyAndVisible();
    }
    void cleanup()
    {
        // The window goes before the environment it was made in.
        m_window.reset();
        m_env.reset();
    }

    void looksFollowTheRowType_data()
    {
        QTest::addColumn<qint64>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QColor>("colour"); // invalid: as created
        QTest::addColumn<bool>("border");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("icon");
        const int centre = Qt::AlignHCenter;
        const int left = Qt::AlignLeft;
        const QString orangeIcon = "icon_checking_orange";
        const QString greenIcon = "icon_checking_green";
        // Types 0, 11 and -1 keep the look the cell had when created. Types 1, 2 and 4 get a green
        // bordered button, 5 and 7 gray disabled ones, and 6, 7 and 8 the wide button. Type 3
        // shows an image in place of text.
        QTest::newRow("0") << qint64(0) << "" << QColor() << false << true << false << centre << ""
                           << "";
        QTest::newRow("1") << qint64(1) << "修改" << kGreen << true << true << false << centre << "" << orangeIcon;
        QTest::newRow("2") << qint64(2) << "修改" << kGreen << true << true << false << centre << "" << orangeIcon;
        QTest::newRow("3") << qint64(3) << "" << QColor() << false << false << false << centre << "AvoidStea_SelectOn"
                           << greenIcon;
        QTest::newRow("4") << qint64(4) << "更新" << kGreen << true << true << false << centre << ""
                           << "";
        QTest::newRow("5") << qint64(5) << "正常" << kGray << false << false << false << left << "" << greenIcon;
        QTest::newRow("6") << qint64(6) << "WAN口未连接" << kOrange << false << true << true << left << ""
                           << orangeIcon;
        QTest::newRow("7") << qint64(7) << "当前为最新版本" << kGray << false << false << true << left << ""
                           << greenIcon;
        QTest::newRow("8") << qint64(8) << "有最新版本哦" << kGray << false << true << true << left << "" << orangeIcon;
        QTest::newRow("9") << qint64(9) << "" << QColor() << false << false << false << centre << "" << greenIcon;
        QTest::newRow("10") << qint64(10) << "不正常" << kOrange << false << true << false << left << "" << orangeIcon;
        QTest::newRow("11") << qint64(11) << "" << QColor() << false << true << false << centre << ""
                            << "";
        QTest::newRow("-1") << qint64(-1) << "" << QColor() << false << true << false << centre << ""
                            << "";
    }
    void looksFollowTheRowType()
    {
        QFETCH(qint64, type);
        QFETCH(QString, title);
        QFETCH(QColor, colour);
        QFETCH(bool, border);
        QFETCH(bool, enabled);
        QFETCH(bool, wide);
        QFETCH(int, alignment);
        QFETCH(QString, image);
        QFETCH(QString, icon);
        // The title colour of a fresh cell, which the rows with an invalid colour are compared
        // against.
        const QColor createdColour = OneKeyTableViewCell().onClick()->titleColor();

        OneKeyTableViewCell* cell = show(makeRow("2.4GWi-Fi : 已开启", "5GWi-Fi : 未开启", "一键穿墙 : 已开启", type),
                                         OneKeyTableViewCell::Height);
        Button* button = cell->onClick();
        QCOMPARE(button->text(), title);
        QCOMPARE(button->titleColor(), colour.isValid() ? colour : createdColour);
        QCOMPARE(button->borderWidth(), border ? 1.0 : 0.0);
        if (border) {
            QCOMPARE(button->borderColor(), kGreen);
            // Bordered buttons are also rounded with a radius of h(10).
            QCOMPARE(button->cornerRadius(), h(10));
        }
        QCOMPARE(button->isEnabled(), enabled);
        // x and width by the type; y and height as the lines left them.
        QCOMPARE(ViewFrame::frame(button),
                 wide ? QRectF(W() - w(129), h(35), w(120), h(20)) : QRectF(W() - w(54), h(35), w(45), h(20)));
        QCOMPARE(int(button->contentAlignment()), alignment);
        QCOMPARE(button->imageName(), image);
        QCOMPARE(button->contentMode(), Button::ContentMode::ScaleAspectFit);
        QCOMPARE(cell->titleImg()->imageName(), icon);
        saveScreenshot(m_window.get(), QStringLiteral("OneKeyTableViewCell-type%1").arg(type));
    }

    // The check restyles a shown row: a new type replaces the old look whole, and touches neither the
    // lines nor the model; a type without looks changes nothing.
    void aRestyleReplacesTheLookOnly()
    {
        Row row = makeRow("2.4G密码:安全性强", "5G密码:安全性弱", "", 3);
        OneKeyTableViewCell* cell = show(row, OneKeyTableViewCell::Height);
        const QRectF line1 = ViewFrame::frame(cell->content1());
        // Restyling a type-3 row as type 2 swaps the image for text and border and enables the
        // button.
        cell->applyIconType(2);
        Button* button = cell->onClick();
        QCOMPARE(button->imageName(), QString());
        QCOMPARE(button->text(), QString("修改"));
        QCOMPARE(button->borderWidth(), 1.0);
        QVERIFY(button->isEnabled());
        QCOMPARE(cell->titleImg()->imageName(), QString("icon_checking_orange"));

        // Going back to type 3 clears the border and the radius too, so no part of type 2's look
        // remains.
        cell->applyIconType(3);
        QCOMPARE(button->imageName(), QString("AvoidStea_SelectOn"));
        QCOMPARE(button->text(), QString());
        QCOMPARE(button->borderWidth(), 0.0);
        QCOMPARE(button->cornerRadius(), 0.0);
        QVERIFY(!button->isEnabled());
        QCOMPARE(cell->titleImg()->imageName(), QString("icon_checking_green"));

        // Neither type 0 nor type 4 sets an icon, so the icon from type 3 stays, while type 4
        // still sets its text.
        cell->applyIconType(0);
        cell->applyIconType(4); // no icon of its own: the green one stays
        QCOMPARE(cell->titleImg()->imageName(), QString("icon_checking_green"));
        QCOMPARE(button->text(), QString("更新"));

        // The model keeps type 3 and the line keeps its text and frame, so a restyle touches only
        // the look.
        QCOMPARE(row->_iconType, qint64(3));
        QCOMPARE(cell->content1()->text(), QString("2.4G密码:安全性强"));
        QCOMPARE(ViewFrame::frame(cell->content1()), line1);
    }

    void linesLayOutByHowManyThereAre_data()
    {
        QTest::addColumn<QString>("c1");
        QTest::addColumn<QString>("c2");
        QTest::addColumn<QString>("c3");
        QTest::addColumn<qint64>("type");
        QTest::addColumn<QString>("shown"); // which lines show: "123", "12", "1" or ""
        QTest::addColumn<QRectF>("line1");
        QTest::addColumn<QRectF>("line2"); // checked when it shows
        QTest::addColumn<qreal>("buttonY");
        QTest::addColumn<int>("alignment");
        const QString forty(40, QChar(u'测'));
        const int centre = Qt::AlignHCenter;
        // A lone line sits at a fixed y of 15 in unscaled units, 72 high, or 82 for longer text.
        const QRectF one72(w(52), 15, W() - w(100), 72);
        const QRectF one82(w(52), 15, W() - w(100), 82);
        // With no line, the button sits at y 10 and aligns right, unless the type sets its own
        // alignment as type 6 does.
        QTest::newRow("no line") << ""
                                 << ""
                                 << "" << qint64(3) << "" << QRectF() << QRectF() << 10.0 << int(Qt::AlignRight);
        QTest::newRow("no line, type 0") << ""
                                         << ""
                                         << "" << qint64(0) << "" << QRectF() << QRectF() << 10.0
                                         << int(Qt::AlignRight);
        // The type's own alignment comes after the lines'.
        QTest::newRow("no line, WAN not linked")
            << ""
            << ""
            << "" << qint64(6) << "" << QRectF() << QRectF() << 10.0 << int(Qt::AlignLeft);
        QTest::newRow("one short line") << "安全性高"
                                        << ""
                                        << "" << qint64(3) << "1" << one72 << QRectF() << 10.0 << centre;
        QTest::newRow("dialling advice") << kDialling << ""
                                         << "" << qint64(10) << "1" << one72 << QRectF() << 10.0 << int(Qt::AlignLeft);
        QTest::newRow("40 characters") << forty << ""
                                       << "" << qint64(10) << "1" << one72 << QRectF() << 10.0 << int(Qt::AlignLeft);
        // One character past 40 switches the lone line from 72 to 82 high; the multi-line default
        // advice gets 82 as well.
        QTest::newRow("41 characters") << forty + "试"
                                       << ""
                                       << "" << qint64(10) << "1" << one82 << QRectF() << 10.0 << int(Qt::AlignLeft);
        QTest::newRow("default advice") << kDefault << ""
                                        << "" << qint64(10) << "1" << one82 << QRectF() << 10.0 << int(Qt::AlignLeft);
        QTest::newRow("two lines") << "安全性弱"
                                   << "上次修改时间:暂时未修改过密码"
                                   << "" << qint64(2) << "12" << builtLine(1).translated(0, 8)
                                   << builtLine(2).translated(0, 16) << h(35) << centre;
        QTest::newRow("three lines") << "2.4GWi-Fi : 已开启"
                                     << "5GWi-Fi : 已开启"
                                     << "一键穿墙 : 未开启" << qint64(9) << "123" << builtLine(1) << builtLine(2)
                                     << h(35) << centre;
    }
    void linesLayOutByHowManyThereAre()
    {
        QFETCH(QString, c1);
        QFETCH(QString, c2);
        QFETCH(QString, c3);
        QFETCH(qint64, type);
        QFETCH(QString, shown);
        QFETCH(QRectF, line1);
        QFETCH(QRectF, line2);
        QFETCH(qreal, buttonY);
        QFETCH(int, alignment);
        // The check makes rows without lines 51 high.
        OneKeyTableViewCell* cell
            = show(makeRow(c1, c2, c3, type),
                   shown.isEmpty() ? OneKeyTableViewCell::OneLineHeight : OneKeyTableViewCell::Height);

        QCOMPARE(cell->content1()->isVisible(), shown.contains('1'));
        QCOMPARE(cell->content2()->isVisible(), shown.contains('2'));
        QCOMPARE(cell->content3()->isVisible(), shown.contains('3'));
        QVERIFY(cell->title()->isVisible());
        QVERIFY(cell->titleImg()->isVisible());
        QVERIFY(cell->onClick()->isVisible());
        if (shown.contains('1')) {
            QCOMPARE(ViewFrame::frame(cell->content1()), line1);
            // A lone line is left-aligned and wraps, so long advice flows onto several lines
            // inside the 72 or 82 height.
            QVERIFY(cell->content1()->alignment() & Qt::AlignLeft);
            QVERIFY(cell->content1()->wordWrap());
            QCOMPARE(cell->content1()->text(), c1);
        }
        if (shown.contains('2'))
            QCOMPARE(ViewFrame::frame(cell->content2()), line2);
        if (shown.contains('3'))
            QCOMPARE(ViewFrame::frame(cell->content3()), builtLine(3));
        QCOMPARE(ViewFrame::frame(cell->onClick()).y(), buttonY);
        QCOMPARE(ViewFrame::frame(cell->onClick()).height(), h(20));
        QCOMPARE(int(cell->onClick()->contentAlignment()), alignment);
        // The fixed parts never move.
        QCOMPARE(ViewFrame::frame(cell->title()), QRectF(w(52), h(10), W() - w(100), h(20)));
        // The icon's y scales with w() while its size scales with h(), which is how the cell
        // places it.
        QCOMPARE(ViewFrame::frame(cell->titleImg()), QRectF(w(16), w(10), h(24), h(24)));
        QCOMPARE(cell->title()->text(), QString("WiFi密码"));
        // Only the default advice case also checks the line's colour and saves a screenshot.
        if (QByteArray(QTest::currentDataTag()) == "default advice") {
            QCOMPARE(textColor(cell->content1()), kGray);
            saveScreenshot(m_window.get(), QStringLiteral("OneKeyTableViewCell-advice"));
        }
    }

    // Drawing the same cell again starts from the built places: nothing moves twice.
    void aSecondModelStartsAfresh()
    {
        OneKeyTableViewCell* cell = show(makeRow("安全性弱", "", "", 2), OneKeyTableViewCell::Height);
        // A second model on the same cell is laid out from the built places, not from where the
        // first model moved the lines.
        cell->setModel(makeRow("安全性弱", "上次修改时间:暂时未修改过密码", "", 2));
        QVERIFY(cell->content2()->isVisible());
        QCOMPARE(ViewFrame::frame(cell->content1()), builtLine(1).translated(0, 8));
        QCOMPARE(ViewFrame::frame(cell->onClick()).y(), h(35));
        cell->setModel(makeRow("安全性弱", "上次修改时间:暂时未修改过密码", "", 2));
        QCOMPARE(ViewFrame::frame(cell->content2()), builtLine(2).translated(0, 16));
    }

    void lineWritesReachTheLabelAndTheChecksModel_data()
    {
        QTest::addColumn<int>("line");
        QTest::newRow("line 1") << 1;
        QTest::newRow("line 2") << 2;
        QTest::newRow("line 3, hidden") << 3;
    }
    void lineWritesReachTheLabelAndTheChecksModel()
    {
        QFETCH(int, line);
        Row row = makeRow("安全性弱", "上次修改时间:暂时未修改过密码", "", 2);
        OneKeyTableViewCell* cell = show(row, OneKeyTableViewCell::Height);
        // The frames and visibility of every part are recorded so that a line write is shown to
        // cause no relayout.
        QList<QWidget*> views { cell->titleImg(), cell->title(),    cell->content1(),
                                cell->content2(), cell->content3(), cell->onClick() };
        QList<QRectF> frames;
        QList<bool> visible;
        for (QWidget* view : views) {
            frames << ViewFrame::frame(view);
            visible << view->isVisible();
        }

        const QString text = QStringLiteral("5G密码:安全性强");
        QLabel* label = nullptr;
        if (line == 1) {
            // Sets the label text and colour and stores both in the row's model, which the check
            // reads back.
            cell->setLable1Text(text, OneKeyCheckColor::Orange);
            label = cell->content1();
            QCOMPARE(row->_content1, text);
            QCOMPARE(row->_content1Color, std::optional<quint32>(OneKeyCheckColor::Orange));
        } else if (line == 2) {
            cell->setLable2Text(text, OneKeyCheckColor::Orange);
            label = cell->content2();
            QCOMPARE(row->_content2, text);
            QCOMPARE(row->_content2Color, std::optional<quint32>(OneKeyCheckColor::Orange));
        } else {
            cell->setLable3Text(text, OneKeyCheckColor::Orange);
            label = cell->content3();
            QCOMPARE(row->_content3, text);
            QCOMPARE(row->_content3Color, std::optional<quint32>(OneKeyCheckColor::Orange));
        }
        QCOMPARE(label->text(), text);
        QCOMPARE(textColor(label), kOrange);
        QCOMPARE(cell->model(), row);
        for (int i = 0; i < views.size(); ++i) {
            QCOMPARE(ViewFrame::frame(views[i]), frames[i]);
            QCOMPARE(views[i]->isVisible(), visible[i]);
        }
    }

    void aPressReachesTheDelegateOnlyWhereTheTypeTakesTouches_data()
    {
        QTest::addColumn<qint64>("type");
        QTest::addColumn<bool>("arrives");
        // Only these types deliver a press; 3, 5, 7 and 9 show a disabled button.
        for (qint64 type : { 1, 2, 4, 6, 8, 10 })
            QTest::addRow("type %lld", type) << type << true;
        for (qint64 type : { 3, 5, 7, 9 })
            QTest::addRow("type %lld", type) << type << false;
    }
    void aPressReachesTheDelegateOnlyWhereTheTypeTakesTouches()
    {
        QFETCH(qint64, type);
        QFETCH(bool, arrives);
        Listener listener;
        Row row = makeRow("", "", "", type);
        // A distinct title, to prove that the delegate receives the row's own title.
        row->_title = QStringLiteral("路由器密码");
        OneKeyTableViewCell* cell = show(row, OneKeyTableViewCell::OneLineHeight);
        cell->setDelegate(&listener);
        QTest::mouseClick(cell->onClick(), Qt::LeftButton, {}, cell->onClick()->rect().center());
        QCOMPARE(listener.titles, arrives ? QStringList { "路由器密码" } : QStringList {});
    }

    // The check may be gone while its row is still up: the press then goes nowhere.
    void aPressAfterTheDelegateWentDoesNothing()
    {
        auto listener = std::make_unique<Listener>();
        OneKeyTableViewCell* cell = show(makeRow("2.4G密码:安全性弱", "", "", 2), OneKeyTableViewCell::Height);
        cell->setDelegate(listener.get());
        // Listener is a QObject, and once it is destroyed the cell's delegate() reads null.
        listener.reset();
        QCOMPARE(cell->delegate(), nullptr);
        // The press must go nowhere and must not crash.
        QTest::mouseClick(cell->onClick(), Qt::LeftButton, {}, cell->onClick()->rect().center());
    }

    void adviceFollowsTheRoutersDiagnosis_data()
    {
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<QString>("advice");
        using M = QVariantMap;
        // DHCP (type 0) without a WAN address gets the DHCP advice.
        QTest::newRow("DHCP, no WAN address") << M { { "NetworkType", 0 }, { "WanIp", 0 }, { "PingWan", 1 } } << kDhcp;
        // With a WAN address and a reachable gateway, DNS 0 means no DNS and DNS 2 means custom
        // DNS.
        QTest::newRow("DHCP, no DNS") << M { { "NetworkType", 0 }, { "WanIp", 1 }, { "PingWan", 1 }, { "DNS", 0 } }
                                      << kNoDns;
        QTest::newRow("DHCP, custom DNS")
            << M { { "NetworkType", 0 }, { "WanIp", 1 }, { "PingWan", 1 }, { "DNS", 2 } } << kCustomDns;
        // PPPoE (type 1) without a WAN address picks its advice by ErrorCode: 0, 1, 646 to 649,
        // 678, 691 and 709 each have their own text.
        QTest::newRow("PPPoE 0") << M { { "NetworkType", 1 }, { "WanIp", 0 }, { "ErrorCode", 0 } } << kNoDialAnswer;
        QTest::newRow("PPPoE 1") << M { { "NetworkType", 1 }, { "WanIp", 0 }, { "ErrorCode", 1 } } << kDialling;
        for (int code : { 646, 647, 648, 649 })
            QTest::addRow("PPPoE %d", code)
                << M { { "NetworkType", 1 }, { "WanIp", 0 }, { "ErrorCode", code } } << kAccountUnusable;
        QTest::newRow("PPPoE 678") << M { { "NetworkType", 1 }, { "WanIp", 0 }, { "ErrorCode", 678 } } << k678;
        // Routers send numbers as texts too.
        QTest::newRow("PPPoE 691 as text")
            << M { { "NetworkType", "1" }, { "WanIp", "0" }, { "ErrorCode", "691" } } << k691;
        QTest::newRow("PPPoE 709") << M { { "NetworkType", 1 }, { "WanIp", 0 }, { "ErrorCode", 709 } } << k709;
        QTest::newRow("PPPoE, no DNS") << M { { "NetworkType", 1 }, { "WanIp", 1 }, { "PingWan", 1 }, { "DNS", 0 } }
                                       << kNoDns;
        QTest::newRow("PPPoE, custom DNS")
            << M { { "NetworkType", 1 }, { "WanIp", 1 }, { "PingWan", 1 }, { "DNS", 2 } } << kCustomDns;
        // Static (type 2) gets the static-IP advice even with DNS 0, where DHCP and PPPoE would
        // get the no-DNS advice.
        QTest::newRow("static") << M { { "NetworkType", 2 }, { "WanIp", 1 }, { "PingWan", 1 }, { "DNS", 0 } }
                                << kStatic;
        // WAN address 2, a silent gateway, DNS 1, an unlisted code and connection type 3 all fall
        // back to the default advice.
        QTest::newRow("WAN address 2") << M { { "NetworkType", 1 }, { "WanIp", 2 } } << kDefault;
        QTest::newRow("gateway silent") << M { { "NetworkType", 0 }, { "WanIp", 1 }, { "PingWan", 0 } } << kDefault;
        QTest::newRow("DNS 1") << M { { "NetworkType", 0 }, { "WanIp", 1 }, { "PingWan", 1 }, { "DNS", 1 } }
                               << kDefault;
        QTest::newRow("PPPoE 700") << M { { "NetworkType", 1 }, { "WanIp", 0 }, { "ErrorCode", 700 } } << kDefault;
        QTest::newRow("connection type 3") << M { { "NetworkType", 3 }, { "WanIp", 0 } } << kDefault;
        // An empty record gets the DHCP advice, the same as NetworkType 0 with WanIp 0.
        QTest::newRow("empty record") << M {} << kDhcp;
    }
    void adviceFollowsTheRoutersDiagnosis()
    {
        QFETCH(QVariantMap, fields);
        QFETCH(QString, advice);
        QCOMPARE(InternetAdvice::adviceFor(netState(fields)), advice);
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
    // Made and shown again in init for each test, so no cell carries over between tests.
    std::unique_ptr<Window> m_window;
};

QTEST_MAIN(TestOneKeyTableViewCell)
#include "tst_one_key_table_view_cell.moc"
