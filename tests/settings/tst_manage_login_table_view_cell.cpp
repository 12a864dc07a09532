/*
 * Tests the form row cell by hosting it in FormScreen, a small controller that is its own table
 * data source and button delegate, with rows built by makeRow. show() puts a new FormScreen in the
 * fixture; tests then take cells from its table by row index and check layout, hidden entry and
 * the eye button, how reused and pooled cells treat their models, and that the button over the
 * field reaches the delegate. Edits go through typeInto, which focuses a field and commits text as
 * an input method would.
 */
#include "ScreenFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "settings/ManageLoginTableViewCell.h"

#include <QLabel>
#include <QtTest>

using Row = std::shared_ptr<ManageLoginModel>;

namespace {

// The placeholder is the title plus "?", so "类型" gives "类型?", as showsItsRow expects.
Row makeRow(const QString& title, const QString& content, bool secure, bool button, bool arrow, bool eye)
{
    auto row = std::make_shared<ManageLoginModel>();
    row->title = title;
    row->content = content;
    row->placeholder = title + QStringLiteral("?");
    row->isSecure = secure;
    row->isBtnType = button;
    row->isShowArrow = arrow;
    row->isShowEye = eye;
    return row;
}

// A form as the settings screens build one: its rows in a table of ManageLoginTableViewCells.
class FormScreen final : public BaseViewController, public TableViewDataSource, public CellButtonEventDelegate
{
public:
    explicit FormScreen(QList<Row> rows)
        : rows(std::move(rows))
    { }

    // Shared with the cells, so tests read each model's content after an edit.
    QList<Row> rows;
    // Created in viewDidLoad; null before that.
    TableView* table = nullptr;
    // Counts onClickByButtonEvent calls from any cell.
    int buttonTaps = 0;

    // Returns null if the row's cell is not a ManageLoginTableViewCell.
    ManageLoginTableViewCell* cell(int row) const
    {
        return qobject_cast<ManageLoginTableViewCell*>(table->cellForRowAtIndexPath({ 0, row }));
    }

    int numberOfRowsInSection(TableView*, int) override { return int(rows.size()); }
    // Every cell handed out gets this row's model and this screen as delegate; rows.value yields
    // an empty pointer for a row past the end.
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& path) override
    {
        auto* cell = ManageLoginTableViewCell::cellWithTableView(tableView);
        cell->setModel(rows.value(path.row));
        cell->setDelegate(this);
        return cell;
    }
    void onClickByButtonEvent() override { ++buttonTaps; }

protected:
    void viewDidLoad() override
    {
        // Full screen width and 400 high; the data source is set before reloadData so the reload
        // reads these rows.
        table = new TableView(TableView::Style::Plain, view());
        table->setGeometry(0, 0, Window::screenSize().width(), 400);
        table->setRowHeight(ManageLoginTableViewCell::Height);
        table->setDataSource(this);
        table->reloadData();
    }
};

// Nothing is selected first, so the commit appends: "旧名" followed by "新" gives "旧名新".
void typeInto(TextField* field, const QString& text)
{
    QTest::mouseClick(field, Qt::LeftButton);
    QVERIFY(field->isFirstResponder());
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(field, &commit);
}

} // namespace

// The form row shared by the admin login, LAN, Internet and wizard forms.
class TestManageLoginTableViewCell : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_fixture = std::make_unique<ScreenFixture>(); }
    void cleanup()
    {
        m_screen.reset();
        m_fixture.reset();
    }

    void showsItsRow_data()
    {
        QTest::addColumn<bool>("secure");
        QTest::addColumn<bool>("button");
        QTest::addColumn<bool>("arrow");
        QTest::addColumn<bool>("eye");
        // The field's width is the screen width minus this; the eye row's value is 40 more, the
        // eye button's width. On a screen 375 wide that is 255 against 215.
        QTest::addColumn<int>("fieldWidthLess");
        QTest::newRow("plain text row") << false << false << false << false << 120;
        QTest::newRow("password with eye") << true << false << false << true << 160;
        QTest::newRow("password without eye") << true << false << false << false << 120;
        QTest::newRow("picker button with arrow") << false << true << true << false << 120;
    }
    void showsItsRow()
    {
        QFETCH(bool, secure);
        QFETCH(bool, button);
        QFETCH(bool, arrow);
        QFETCH(bool, eye);
        QFETCH(int, fieldWidthLess);
        FormScreen* form = show({ makeRow("类型", "DHCP", secure, button, arrow, eye) });
        ManageLoginTableViewCell* cell = form->cell(0);
        QVERIFY(cell);
        const int w = Window::screenSize().width();
        QCOMPARE(cell->title()->text(), QString("类型"));
        QCOMPARE(cell->content()->placeholderText(), QString("类型?"));
        QCOMPARE(cell->content()->text(), QString("DHCP"));
        QCOMPARE(cell->content()->geometry(), QRect(110, 0, w - fieldWidthLess, 51));
        QCOMPARE(cell->showPwdBtn()->isVisible(), eye);
        if (eye) {
            // The eye is 40 by 40 at w - 60 and starts closed while the text is hidden.
            QCOMPARE(cell->showPwdBtn()->geometry(), QRect(w - 60, 5, 40, 40));
            QCOMPARE(cell->showPwdBtn()->imageName(), QString("Login_eye_close"));
        }
        QCOMPARE(cell->btnLebel()->isVisible(), button);
        QCOMPARE(cell->downArrow()->isVisible(), arrow);
        // A button row never hides its text: the field only shows the choice.
        QCOMPARE(cell->content()->isSecureTextEntry(), secure && !button);
        m_fixture->saveScreen("ManageLoginTableViewCell", QTest::currentDataTag());
    }

    // A pooled cell shows the next row's text plainly unless that row hides it, whatever the last row
    // and its eye left behind.
    void aReusedCellTakesTheNewRowsSecrecy_data()
    {
        QTest::addColumn<bool>("eyeOpened"); // the password row's eye was opened before the reuse
        QTest::addColumn<QString>("next"); // "plain", "button" or "password"
        QTest::addColumn<bool>("secure");
        QTest::newRow("plain row") << false << "plain" << false;
        QTest::newRow("button row") << false << "button" << false;
        QTest::newRow("password row after an opened eye") << true << "password" << true;
        QTest::newRow("button row after an opened eye") << true << "button" << false;
    }
    // The cell starts on a password row with an eye, optionally opened, and is then reset and
    // given the next row.
    void aReusedCellTakesTheNewRowsSecrecy()
    {
        QFETCH(bool, eyeOpened);
        QFETCH(QString, next);
        QFETCH(bool, secure);
        FormScreen* form = show({ makeRow("密码", "x", true, false, false, true) });
        ManageLoginTableViewCell* cell = form->cell(0);
        if (eyeOpened)
            QTest::mouseClick(cell->showPwdBtn(), Qt::LeftButton);
        cell->prepareForReuse();
        cell->setModel(makeRow("名称", "home", next == "password", next == "button", false, next == "password"));
        QCOMPARE(cell->content()->isSecureTextEntry(), secure);
        QCOMPARE(cell->showPwdBtn()->isVisible(), next == "password");
        // The image follows the secrecy: closed while hidden, open otherwise.
        QCOMPARE(cell->showPwdBtn()->imageName(), QString(secure ? "Login_eye_close" : "Login_eye_open"));
        QCOMPARE(cell->content()->text(), QString("home"));
    }

    void theEyeTogglesHiddenEntryAndEndsEditing()
    {
        FormScreen* form = show({ makeRow("密码", "secret", true, false, false, true) });
        ManageLoginTableViewCell* cell = form->cell(0);
        // The field is focused first, so the eye tap's ending of editing can be seen.
        QTest::mouseClick(cell->content(), Qt::LeftButton);
        QVERIFY(cell->content()->isFirstResponder());

        QTest::mouseClick(cell->showPwdBtn(), Qt::LeftButton);
        QVERIFY(!cell->content()->isSecureTextEntry());
        QCOMPARE(cell->showPwdBtn()->imageName(), QString("Login_eye_open"));
        QVERIFY(!cell->content()->isFirstResponder());

        QTest::mouseClick(cell->showPwdBtn(), Qt::LeftButton);
        QVERIFY(cell->content()->isSecureTextEntry());
        QCOMPARE(cell->showPwdBtn()->imageName(), QString("Login_eye_close"));
        // Toggling twice leaves the text itself unchanged.
        QCOMPARE(cell->content()->text(), QString("secret"));
    }

    // Each row's model follows its own field, whichever field was edited.
    void everyEditReachesOnlyItsOwnModel()
    {
        FormScreen* form = show(
            { makeRow("密码", "", true, false, false, false), makeRow("名称", "旧名", false, false, false, false) });
        // Row 0 starts empty, so its content becomes exactly "abc".
        typeInto(form->cell(0)->content(), "abc");
        QCOMPARE(form->rows[0]->content, QString("abc"));
        QCOMPARE(form->rows[1]->content, QString("旧名"));
        typeInto(form->cell(1)->content(), "新");
        QCOMPARE(form->rows[1]->content, QString("旧名新"));
        QCOMPARE(form->rows[0]->content, QString("abc"));
    }

    // A cell waiting in the pool still holds its last row and that row's old text: another cell's edit
    // of the row must stick.
    void aPooledCellLeavesItsOldRowAlone()
    {
        FormScreen* form = show({ makeRow("名称", "旧名", false, false, false, false) });
        // A second cell bound to the same model and hidden stands in for one waiting in the pool.
        auto* pooled = new ManageLoginTableViewCell(form->view());
        pooled->setModel(form->rows[0]);
        pooled->hide();
        typeInto(form->cell(0)->content(), "新");
        // The visible cell's edit must survive the pooled cell's stale "旧名".
        QCOMPARE(form->rows[0]->content, QString("旧名新"));

        // Taken from the pool, it holds no row until it gets its next one.
        pooled->prepareForReuse();
        QVERIFY(!pooled->model());
    }

    void theButtonOverTheFieldTellsTheDelegate()
    {
        FormScreen* form = show({ makeRow("类型", "PPPOE", false, true, true, false) });
        // One tap must reach the delegate once and leave the field unfocused.
        QTest::mouseClick(form->cell(0)->btnLebel(), Qt::LeftButton);
        QCOMPARE(form->buttonTaps, 1);
        QVERIFY(!form->cell(0)->content()->isFirstResponder());
    }

private:
    FormScreen* show(QList<Row> rows)
    {
        // Replaces any earlier screen; the returned pointer stays valid while m_screen holds it.
        m_screen = std::make_shared<FormScreen>(std::move(rows));
        m_fixture->show(m_screen);
        return m_screen.get();
    }

    std::unique_ptr<ScreenFixture> m_fixture;
    std::shared_ptr<FormScreen> m_screen;
};

QTEST_MAIN(TestManageLoginTableViewCell)
#include "tst_manage_login_table_view_cell.moc"
