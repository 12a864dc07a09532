/*
 * Drives one SettingWiFiCell inside a real table on screen and checks what it shows and reports
 * for each row kind. makeRow builds WiFiSettingModel rows from a kind name. FormScreen serves
 * those rows to its table as data source and delegate, hands itself to each cell as the cell
 * delegate, and appends one string to heard for every callback. Each test shows a FormScreen
 * through ScreenFixture and takes the cell for row 0. It acts on the cell with taps, keys or input
 * method events, then compares geometry, visibility, the shared model and heard. init makes a
 * fresh fixture for every test row, and cleanup drops the screen before the fixture.
 */
#include "ScreenFixture.h"
#include "platform/Defaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/Window.h"
#include "service/DefaultsKeys.h"
#include "settings/SettingWiFiCell.h"

#include <QAbstractButton>
#include <QLabel>
#include <QtTest>

using Row = std::shared_ptr<WiFiSettingModel>;

namespace {

// The row kinds of the Wi-Fi forms, by name.
Row makeRow(const QString& kind)
{
    // Every kind starts at 51 high, so the line under the row is expected at y 50; only "merge
    // switch" changes the height.
    auto row = std::make_shared<WiFiSettingModel>();
    row->cellHeight = 51;
    if (kind == "switch") {
        row->type = WiFiSettingModel::SwitchRow;
        row->title = QStringLiteral("2.4G Wi-Fi");
        // The switch starts on; aSwitchIsReportedByItsRowsTitle checks that a tap leaves this flag
        // true.
        row->isBtnSelect = true;
    } else if (kind == "merge switch") {
        row->type = WiFiSettingModel::SwitchRow;
        row->title = SettingWiFiCell::TwoInOneTitle;
        row->douleHint = QStringLiteral("开启双频合一功能");
        // 81 leaves room under the title for the hint label, which the test expects at y 35 and 40
        // high, ending at 75.
        row->cellHeight = 81;
    } else if (kind == "header") {
        row->type = WiFiSettingModel::HeaderRow;
        row->title = QStringLiteral("主人网络");
    } else if (kind == "name") {
        row->type = WiFiSettingModel::NameRow;
        row->title = QStringLiteral("名称");
        row->content = QStringLiteral("Home");
        row->placeholder = QStringLiteral("请输入WiFi名称");
    } else {
        row->type = WiFiSettingModel::PasswordRow;
        row->title = QStringLiteral("密码");
        row->content = QStringLiteral("pass1234");
        row->placeholder = QStringLiteral("请输入WiFi密码");
        // The field starts in secure entry; the eye button flips this flag and the field together.
        row->isHide = true;
        // Only "password without eye" hides the eye, so plain "password" is the one kind that
        // shows it.
        row->isHideEye = kind == "password without eye";
    }
    return row;
}

// A Wi-Fi form as the screens build one, recording what its rows report.
class FormScreen final : public BaseViewController,
                         public TableViewDataSource,
                         public TableViewDelegate,
                         public SettingWiFiCellDelegate
{
public:
    // The rows are shared pointers, so the test and the cell work on the same WiFiSettingModel; an
    // edit made by the cell is seen through the test's own Row.
    explicit FormScreen(QList<Row> rows)
        : rows(std::move(rows))
    { }

    QList<Row> rows;
    // Null until viewDidLoad builds the table, so cell() is only usable once the screen has been
    // shown.
    TableView* table = nullptr;
    // One entry per delegate callback, in call order, so a test can compare both the count and the
    // order of reports.
    QStringList heard;

    // Asks the table for the on-screen cell of section 0; qobject_cast gives null for any other
    // cell type, which the tests check with QVERIFY.
    SettingWiFiCell* cell(int row) const
    {
        return qobject_cast<SettingWiFiCell*>(table->cellForRowAtIndexPath({ 0, row }));
    }

    // One section, with as many rows as the list holds.
    int numberOfRowsInSection(TableView*, int) override { return int(rows.size()); }
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& path) override
    {
        // The cell comes from the table through cellWithTableView, so the same cell object can be
        // handed a different row later.
        SettingWiFiCell* cell = SettingWiFiCell::cellWithTableView(tableView);
        // No selection style, so a tap on the row is left to the cell's own parts instead of
        // highlighting the row.
        cell->setBfo(rows.value(path.row));
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        // With this as delegate, every report from the cell lands in heard.
        cell->setDelegate(this);
        return cell;
    }
    std::optional<int> heightForRowAtIndexPath(TableView*, const IndexPath& path) override
    {
        // The table takes the row height from the model, so it agrees with the cell's own layout:
        // 51, or 81 for the merge switch.
        return rows.value(path.row)->cellHeight;
    }

    // Begin and end record the field's text at that moment, so a test can see what the field held
    // when editing began and ended.
    void comeTextFieldDidBeginEditing(QTextField* field) override { heard.append("begin " + field->text()); }
    void cometextFieldDidEndEditing(QTextField* field) override { heard.append("end " + field->text()); }
    void netTwoInOneSelectBtn() override { heard.append("netTwoInOneSelectBtn"); }
    void net2GWiFiSelectBtn() override { heard.append("net2GWiFiSelectBtn"); }
    void net5GWiFiSelectBtn() override { heard.append("net5GWiFiSelectBtn"); }
    void visitorNetworkSelectBtn() override { heard.append("visitorNetworkSelectBtn"); }
    void netTwoInOneWiFiSelectBtn() override { heard.append("netTwoInOneWiFiSelectBtn"); }
    // The name and password reports record the text the cell passed, not the field's current text.
    void cometextFieldChangeNameEditing(const QString& text) override { heard.append("name " + text); }
    void cometextFieldChangePWDEditing(const QString& text) override { heard.append("pwd " + text); }

protected:
    void viewDidLoad() override
    {
        // The table is a child of view(), full screen width and 400 high, which is room for every
        // form these tests build.
        table = new TableView(TableView::Style::Plain, view());
        table->setGeometry(0, 0, Window::screenSize().width(), 400);
        // The data source and delegate are set before reloadData, so the first load already asks
        // this screen for rows and heights.
        table->setDataSource(this);
        table->setDelegate(this);
        table->reloadData();
    }
};

// A tap at the widget's centre, delivered through the window as a finger's would be: a view that takes
// no touches lets it through to what lies below.
void tapThroughWindow(QWidget* widget)
{
    QWidget* window = widget->window();
    // The widget's centre is mapped into window coordinates, so Qt's own hit testing picks the
    // widget that receives the click.
    const QPoint at = widget->mapTo(window, widget->rect().center());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
    // Lets queued events run before the caller checks focus or reports.
    QCoreApplication::processEvents();
}

} // namespace

// The row of the Wi-Fi forms: its parts by row kind, the eye, the switch reports and the sync reports.
class TestSettingWiFiCell : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every data row, so no screen or setting from one row carries into the next.
    void init() { m_fixture = std::make_unique<ScreenFixture>(); }
    void cleanup()
    {
        // The screen goes before the fixture that showed it.
        m_screen.reset();
        m_fixture.reset();
    }

    // Every kind on a fresh cell and on a cell that showed each other kind before.
    void showsThePartsOfItsKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("before"); // "" for a fresh cell
        // Six kinds, each once fresh and once after each of the other five, gives 36 rows.
        const QStringList kinds { "switch", "merge switch", "header", "name", "password", "password without eye" };
        for (const QString& kind : kinds) {
            QTest::addRow("%s, fresh", qPrintable(kind)) << kind << QString();
            for (const QString& before : kinds) {
                if (before != kind)
                    QTest::addRow("%s after %s", qPrintable(kind), qPrintable(before)) << kind << before;
            }
        }
    }
    void showsThePartsOfItsKind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, before);
        // With a "before" kind, the cell is first laid out for that kind, so the test then checks
        // that switching kinds hides or resets the earlier kind's parts.
        FormScreen* form = show({ makeRow(before.isEmpty() ? kind : before) });
        SettingWiFiCell* cell = form->cell(0);
        QVERIFY(cell);
        const Row row = makeRow(kind);
        if (!before.isEmpty()) {
            // The screen's list takes the new row too, so the table's height query and the cell's
            // model stay the same row.
            form->rows[0] = row;
            cell->setBfo(row);
        }
        const int w = Window::screenSize().width();
        const bool isSwitch = row->type == WiFiSettingModel::SwitchRow;
        const bool isHeader = row->type == WiFiSettingModel::HeaderRow;
        // Name and password rows, in both password forms, are the field rows.
        const bool isField = !isSwitch && !isHeader;
        const bool eye = row->type == WiFiSettingModel::PasswordRow && !row->isHideEye;

        QCOMPARE(cell->titleLabel()->text(), row->title);
        QVERIFY(cell->titleLabel()->isVisible());
        // Example for a 375 wide screen: merge switch 305, a field row 70, a plain switch or
        // header 140.
        const int titleWidth = kind == "merge switch" ? w - 70 : (isField ? 70 : 140);
        QCOMPARE(cell->titleLabel()->geometry(), QRect(15, 5, titleWidth, 40));
        // Field rows use 13 px titles and every other kind uses 15 px.
        QCOMPARE(cell->titleLabel()->font().pixelSize(), isField ? 13 : 15);
        QCOMPARE(cell->hintLabel()->isVisible(), kind == "merge switch");
        if (kind == "merge switch")
            QCOMPARE(cell->hintLabel()->geometry(), QRect(15, 35, w - 70, 40));
        QCOMPARE(cell->wifiSwitch()->isVisible(), isSwitch);
        if (isSwitch)
            QCOMPARE(cell->wifiSwitch()->isOn(), row->isBtnSelect);
        QCOMPARE(cell->showPwdBtn()->isVisible(), eye);
        // The field stays visible on switch rows and is hidden only on the header.
        QCOMPARE(cell->textfield()->isVisible(), !isHeader);
        QCOMPARE(cell->line()->geometry(), QRect(0, row->cellHeight - 1, w, 1));
        if (isField) {
            // The field starts at x 80. With the eye it is w - 130 wide, ending at w - 50, ten
            // pixels before the eye at w - 60. Without the eye it is w - 90 wide and ends at w -
            // 10.
            QCOMPARE(cell->textfield()->geometry(), QRect(80, 0, eye ? w - 130 : w - 90, row->cellHeight));
            QCOMPARE(cell->textfield()->text(), row->content);
            QCOMPARE(cell->textfield()->placeholderText(), row->placeholder);
            QCOMPARE(cell->textfield()->isSecureTextEntry(), row->isHide);
        } else if (isSwitch) {
            // A switch row shows an empty field even when the cell showed "Home" or "pass1234" for
            // its earlier kind.
            QCOMPARE(cell->textfield()->text(), QString());
        }
        if (eye) {
            QCOMPARE(cell->showPwdBtn()->geometry(), QRect(w - 60, 0, 40, 40));
            // The closed eye image goes with isHide true.
            QCOMPARE(cell->showPwdBtn()->imageName(), QString("Login_eye_close"));
        }

        // Only two fresh rows are saved as screenshots, under short names.
        if (before.isEmpty() && (kind == "merge switch" || kind == "password"))
            m_fixture->saveScreen("SettingWiFiCell", kind == "password" ? "password" : "merge");
        // A tap on the field edits only on a name or password row.
        if (!isHeader) {
            // The tap goes through the window, so a field that takes no touches lets it through to
            // what lies below.
            tapThroughWindow(cell->textfield());
            QCOMPARE(cell->textfield()->isFirstResponder(), isField);
        }
    }

    // Tapped twice, the eye is back where it began, and the row says so.
    void theEyeShowsAndHidesThePassword()
    {
        // Focus is given to the field first, so the test can see that an eye tap takes it away.
        FormScreen* form = show({ makeRow("password") });
        SettingWiFiCell* cell = form->cell(0);
        QTest::mouseClick(cell->textfield(), Qt::LeftButton);
        QVERIFY(cell->textfield()->isFirstResponder());

        QTest::mouseClick(cell->showPwdBtn(), Qt::LeftButton);
        // The flag changes on the screen's row, which is the same object the cell was given.
        QVERIFY(!form->rows[0]->isHide);
        QVERIFY(!cell->textfield()->isSecureTextEntry());
        QCOMPARE(cell->showPwdBtn()->imageName(), QString("Login_eye_open"));
        QVERIFY(!cell->textfield()->isFirstResponder());

        QTest::mouseClick(cell->showPwdBtn(), Qt::LeftButton);
        QVERIFY(form->rows[0]->isHide);
        QVERIFY(cell->textfield()->isSecureTextEntry());
        QCOMPARE(cell->showPwdBtn()->imageName(), QString("Login_eye_close"));
        // Two toggles leave the text as it was.
        QCOMPARE(cell->textfield()->text(), QString("pass1234"));
        // A layout keeps what the row says.
        cell->layoutSubviews();
        QCOMPARE(cell->showPwdBtn()->imageName(), QString("Login_eye_close"));
    }

    void aSwitchIsReportedByItsRowsTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("heard");
        // Each title leads to exactly one callback name; a title that matches none reports
        // nothing.
        QTest::newRow("merge") << "双频(2.4/5G)二合一" << QStringList { "netTwoInOneSelectBtn" };
        QTest::newRow("2.4 GHz") << "2.4G Wi-Fi" << QStringList { "net2GWiFiSelectBtn" };
        QTest::newRow("5 GHz") << "5G Wi-Fi" << QStringList { "net5GWiFiSelectBtn" };
        QTest::newRow("guest network") << "访客网络" << QStringList { "visitorNetworkSelectBtn" };
        QTest::newRow("merged radio") << "Wi-Fi" << QStringList { "netTwoInOneWiFiSelectBtn" };
        // The "wireless extension" title shows a switch whose tap reports nothing.
        QTest::newRow("wireless extension") << "无线扩展" << QStringList();
    }
    void aSwitchIsReportedByItsRowsTitle()
    {
        QFETCH(QString, title);
        QFETCH(QStringList, heard);
        const Row row = makeRow("switch");
        // Only the title differs from a plain switch row, so the report is chosen by title alone.
        row->title = title;
        FormScreen* form = show({ row });
        // The tap goes through the window to the switch as a finger's would.
        tapThroughWindow(form->cell(0)->wifiSwitch());
        QCOMPARE(form->heard, heard);
        // The screen flips its own state and rebuilds; the row is left as it was.
        QVERIFY(row->isBtnSelect);
    }

    // With "KNewDevicelist", a row marked for syncing reports the text an edit will leave before it is
    // applied, and a name row the applied text after. The content follows every edit.
    void editsAreReportedForSyncing_data()
    {
        QTest::addColumn<QString>("row"); // "name" (isSyn2GSSID), "password" (isSyn2GPWD), "plain"
        QTest::addColumn<bool>("newDevicelist");
        QTest::addColumn<QString>("edit"); // "type", "delete", "clear", "replace"
        QTest::addColumn<QString>("content"); // afterwards
        QTest::addColumn<QStringList>("heard");
        // With content "abc", a typed D leaves "abcd", reported once before it is applied and once
        // after.
        QTest::newRow("name, typing") << "name" << true << "type"
                                      << "abcd" << QStringList { "name abcd", "name abcd" };
        QTest::newRow("name, deleting") << "name" << true << "delete"
                                        << "ab" << QStringList { "name ab", "name ab" };
        // Clearing reports an empty text, so the entry is just the prefix and its trailing space.
        QTest::newRow("name, clearing") << "name" << true << "clear"
                                        << "" << QStringList { "name ", "name " };
        QTest::newRow("name, typing over a selection") << "name" << true << "replace"
                                                       << "x" << QStringList { "name x", "name x" };
        // A password row reports only once per edit.
        QTest::newRow("password, typing") << "password" << true << "type"
                                          << "abcd" << QStringList { "pwd abcd" };
        QTest::newRow("password, deleting") << "password" << true << "delete"
                                            << "ab" << QStringList { "pwd ab" };
        QTest::newRow("password, clearing") << "password" << true << "clear"
                                            << "" << QStringList { "pwd " };
        // Without the setting, a marked row reports nothing.
        QTest::newRow("name without KNewDevicelist") << "name" << false << "type"
                                                     << "abcd" << QStringList();
        QTest::newRow("password without KNewDevicelist") << "password" << false << "clear"
                                                         << "" << QStringList();
        // A name row with neither sync flag reports nothing, even with the setting on.
        QTest::newRow("row without sync") << "plain" << true << "type"
                                          << "abcd" << QStringList();
    }
    void editsAreReportedForSyncing()
    {
        QFETCH(QString, row);
        QFETCH(bool, newDevicelist);
        QFETCH(QString, edit);
        QFETCH(QString, content);
        QFETCH(QStringList, heard);
        // Set for every data row before the screen is shown, so a value left by the previous row
        // cannot carry over.
        Defaults::shared().setValue(DefaultsKeys::KNewDevicelist, newDevicelist);
        // "plain" uses a name row with both sync flags left false.
        const Row model = makeRow(row == "password" ? "password" : "name");
        // Every edit starts from "abc", so the expected results are fixed: "abcd", "ab", "" or
        // "x".
        model->content = QStringLiteral("abc");
        model->isHide = false;
        model->isSyn2GSSID = row == "name";
        model->isSyn2GPWD = row == "password";
        FormScreen* form = show({ model });
        QTextField* field = form->cell(0)->textfield();
        // A form that offers the clear button.
        field->setClearButtonMode(TextField::ClearButtonMode::WhileEditing);
        // The click starts editing, which is what makes the clear button show under WhileEditing.
        QTest::mouseClick(field, Qt::LeftButton);
        QVERIFY(field->isFirstResponder());
        // Drops the begin report from the click, so heard holds only what the edit caused.
        form->heard.clear();

        if (edit == "type") {
            QTest::keyClick(field, Qt::Key_D);
        } else if (edit == "delete") {
            QTest::keyClick(field, Qt::Key_Backspace);
        } else if (edit == "clear") {
            // Checked first so the click below lands on a shown button.
            QVERIFY(field->clearButton()->isVisible());
            QTest::mouseClick(field->clearButton(), Qt::LeftButton);
        } else {
            // All three characters are selected, so a typed X replaces them and leaves "x".
            field->selectAll();
            QTest::keyClick(field, Qt::Key_X);
        }
        QCOMPARE(form->heard, heard);
        QCOMPARE(field->text(), content);
        // The cell writes each edit back into the shared model.
        QCOMPARE(model->content, content);
    }

    // The cell sets no limit: only the screens' save checks refuse.
    void takesAnyLengthPasted()
    {
        const Row model = makeRow("name");
        FormScreen* form = show({ model });
        QTextField* field = form->cell(0)->textfield();
        QTest::mouseClick(field, Qt::LeftButton);
        field->selectAll();
        // A committed string from an input method, which is how a paste of any length reaches the
        // field in one event.
        QInputMethodEvent commit;
        commit.setCommitString(QString(100, QLatin1Char('a')));
        QCoreApplication::sendEvent(field, &commit);
        // All 100 characters reach the model; "Home" was replaced because it was selected.
        QCOMPARE(model->content, QString(100, QLatin1Char('a')));
    }

    // Begin and end of editing reach the screen; the return key ends editing.
    void editingIsReported()
    {
        FormScreen* form = show({ makeRow("name") });
        QTextField* field = form->cell(0)->textfield();
        QTest::mouseClick(field, Qt::LeftButton);
        // Return ends editing, and the end report carries the text that was unchanged, "Home".
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(!field->isFirstResponder());
        QCOMPARE(form->heard, (QStringList { "begin Home", "end Home" }));
        // getInput gives the field's current text.
        QCOMPARE(form->cell(0)->getInput(), QString("Home"));
    }

private:
    FormScreen* show(QList<Row> rows)
    {
        // m_screen holds the test's one reference; the raw pointer returned is usable until
        // cleanup or the next show.
        m_screen = std::make_shared<FormScreen>(std::move(rows));
        m_fixture->show(m_screen);
        return m_screen.get();
    }

    std::unique_ptr<ScreenFixture> m_fixture;
    std::shared_ptr<FormScreen> m_screen;
};

// Builds the application's main, which runs every slot of this class with its data rows.
QTEST_MAIN(TestSettingWiFiCell)
#include "tst_setting_wifi_cell.moc"
