/*
 * Tests EditClientDeverTableViewCell with EditClientModel rows. It checks which of the text field
 * and switch each kind of row shows, their enabled, digit-only and colour states, their geometry,
 * and how switch flips and text edits write back into the row and reach an EditClientDeverDelagte.
 * makeRow and switchRow build the rows. FormScreen hosts them in a TableView as both data source
 * and delegate, records each delegate call and can run onCall inside it. show() gives each test a
 * fresh FormScreen through a ScreenFixture. Other tests use standalone cells and prepareForReuse
 * to check that nothing from an earlier row carries over.
 */
#include "ScreenFixture.h"
#include "app/widgets/EditClientDeverTableViewCell.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <QLabel>
#include <QtTest>

using Row = std::shared_ptr<EditClientModel>;

namespace {

// The kinds of row the rename and device detail forms show.
Row makeRow(const QString& kind)
{
    // Every row gets title kind, content "kind text" and placeholder "kind?"; the tests compare
    // the field's text and placeholder against these.
    auto row = std::make_shared<EditClientModel>();
    row->title = kind;
    row->content = kind + QStringLiteral(" text");
    row->placeholder = kind + QStringLiteral("?");
    if (kind == "editable") {
        row->isEdit = true;
    } else if (kind == "number pad") {
        row->isEdit = true;
        row->isNumKeyBoard = true;
    } else if (kind.startsWith("switch")) {
        row->isBtnType = true;
        // Only "switch on" starts selected. "switch myself" sets isMyself, which the cases table
        // expects to hide both the field and the switch.
        row->isBtnSelect = kind == "switch on";
        row->isMyself = kind == "switch myself";
        // A switch row's flags for text rows must not leak into its field.
        row->isEdit = true;
        row->isNumKeyBoard = true;
    }
    return row;
}

// The six kinds of row; the reuse test pairs each kind with the other five as the row shown before
// it.
const QStringList kKinds { "editable", "read-only", "number pad", "switch on", "switch off", "switch myself" };

// A switch row with fixed content and no edit flags. Its title alone decides which delegate call a
// flip makes.
Row switchRow(const QString& title, bool on)
{
    auto row = std::make_shared<EditClientModel>();
    row->title = title;
    row->content = QStringLiteral("说明");
    row->isBtnType = true;
    row->isBtnSelect = on;
    return row;
}

// A form of such rows in a table, as the rename and device screens build one, and their delegate.
class FormScreen final : public BaseViewController, public TableViewDataSource, public EditClientDeverDelagte
{
public:
    explicit FormScreen(QList<Row> rows)
        : rows(std::move(rows))
    { }

    QList<Row> rows;
    TableView* table = nullptr;
    QStringList calls;
    // Run inside a delegate call, as a screen that rebuilds its rows does.
    std::function<void()> onCall;

    // Fetches the table's cell at section 0. qobject_cast yields null if that cell is not an
    // EditClientDeverTableViewCell.
    EditClientDeverTableViewCell* cell(int row) const
    {
        return qobject_cast<EditClientDeverTableViewCell*>(table->cellForRowAtIndexPath({ 0, row }));
    }

    int numberOfRowsInSection(TableView*, int) override { return int(rows.size()); }
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& path) override
    {
        auto* cell = EditClientDeverTableViewCell::cellWithTableView(tableView);
        // rows.value gives an empty shared_ptr for a row index outside rows, rather than failing.
        cell->setModel(rows.value(path.row));
        cell->setDelegate(this);
        return cell;
    }
    void netWorkAddMacfliter() override { record("add"); }
    void netWorkDelMacfliter() override { record("del"); }
    void netWorkHomeChangeSelectBtn() override { record("home"); }
    void netWorkBlackChangeSelectBtn() override { record("black"); }

protected:
    void viewDidLoad() override
    {
        // The table is parented to the screen's view: screen-wide, 400 high, with 46 px rows, the
        // same height the standalone cells are resized to.
        table = new TableView(TableView::Style::Plain, view());
        table->setGeometry(0, 0, Window::screenSize().width(), 400);
        table->setRowHeight(46);
        table->setDataSource(this);
        table->reloadData();
    }

private:
    // The call is appended before onCall runs, so calls still records it even when onCall replaces
    // the rows and reloads the table.
    void record(const QString& call)
    {
        calls << call;
        if (onCall)
            onCall();
    }
};

// The click must make the field first responder. end(false) moves the cursor to the end without
// selecting, so the commit string is appended: "number pad text" plus "12" gives "number pad
// text12".
void typeInto(TextField* field, const QString& text)
{
    QTest::mouseClick(field, Qt::LeftButton);
    QVERIFY(field->isFirstResponder());
    field->end(false);
    // The text arrives as an input-method commit, the way committed input-method text reaches a
    // field.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(field, &commit);
}

} // namespace

// The row of the router rename and device detail forms.
class TestEditClientDeverTableViewCell : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_fixture = std::make_unique<ScreenFixture>(); }
    void cleanup()
    {
        // The screen is released before the fixture that displays it.
        m_screen.reset();
        m_fixture.reset();
    }

    void showsOnlyItsRowsControls_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("reused");
        QTest::addColumn<bool>("fieldShown");
        QTest::addColumn<bool>("fieldEnabled");
        QTest::addColumn<bool>("digits");
        QTest::addColumn<bool>("switchShown");
        QTest::addColumn<bool>("switchOn");
        const struct
        {
            const char* kind;
            bool fieldShown, fieldEnabled, digits, switchShown, switchOn;
        } cases[] = {
            { "editable", true, true, false, false, false },   { "read-only", true, false, false, false, false },
            { "number pad", true, true, true, false, false },  { "switch on", true, false, false, true, true },
            { "switch off", true, false, false, true, false }, { "switch myself", false, false, false, false, false },
        };
        for (const auto& c : cases) {
            for (const bool reused : { false, true }) {
                QTest::addRow("%s, %s", c.kind, reused ? "reused" : "fresh")
                    << QString(c.kind) << reused << c.fieldShown << c.fieldEnabled << c.digits << c.switchShown
                    << c.switchOn;
            }
        }
    }
    void showsOnlyItsRowsControls()
    {
        QFETCH(QString, kind);
        QFETCH(bool, reused);
        QFETCH(bool, fieldShown);
        QFETCH(bool, fieldEnabled);
        QFETCH(bool, digits);
        QFETCH(bool, switchShown);
        QFETCH(bool, switchOn);
        // A reused cell is checked after each other kind of row it may have shown before.
        QStringList before { QString() };
        if (reused) {
            before.clear();
            for (const QString& other : kKinds) {
                if (other != kind)
                    before << other;
            }
        }
        // A new cell for each earlier kind, so every pair starts from a cell that has shown
        // exactly one previous row and then been prepared for reuse.
        for (const QString& previous : before) {
            EditClientDeverTableViewCell cell;
            cell.resize(Window::screenSize().width(), 46);
            if (!previous.isEmpty()) {
                cell.setModel(makeRow(previous));
                cell.prepareForReuse();
            }
            const Row row = makeRow(kind);
            cell.setModel(row);
            const QString after = previous.isEmpty() ? QString() : " after " + previous;
            QVERIFY2(cell.model() == row, qPrintable(after));
            QCOMPARE(cell.title()->text(), kind);
            QCOMPARE(!cell.textField()->isHidden(), fieldShown);
            QVERIFY2(cell.textField()->isEnabled() == fieldEnabled, qPrintable(after));
            QCOMPARE(cell.textField()->text(), kind + " text");
            QCOMPARE(cell.textField()->placeholderText(), kind + "?");
            QVERIFY2(bool(cell.textField()->inputMethodHints() & Qt::ImhDigitsOnly) == digits, qPrintable(after));
            QVERIFY2(!cell.wifiSwitch()->isHidden() == switchShown, qPrintable(after));
            QVERIFY2(cell.wifiSwitch()->isOn() == switchOn, qPrintable(after));
            // An enabled field's text is black (0, 0, 0) and a disabled one's is grey (128, 128,
            // 128).
            QCOMPARE(cell.textField()->textColor(), fieldEnabled ? QColor(0, 0, 0) : QColor(128, 128, 128));
        }
    }

    void theSwitchSitsAtTheRightInOrange()
    {
        FormScreen* form
            = show({ switchRow("加入家庭成员", false), makeRow("editable"), switchRow("加入黑名单", true) });
        const int w = Window::screenSize().width();
        Switch* control = form->cell(0)->wifiSwitch();
        QVERIFY(control->isVisible());
        // The switch is 50x30 at x = w - 70, which leaves a 20 px right margin. At y = 8 in a 46
        // px row it leaves 8 px above and below.
        QCOMPARE(control->geometry(), QRect(w - 70, 8, 50, 30));
        QCOMPARE(control->onTintColor(), QColor(255, 138, 1));
        QCOMPARE(form->cell(0)->selectionStyle(), TableViewCell::SelectionStyle::None);
        QCOMPARE(form->cell(0)->reuseIdentifier(), QString("AdminAccountCell"));
        // The field ends before the switch.
        QVERIFY(form->cell(1)->textField()->geometry().right() < w - 70);
        m_fixture->saveScreen("EditClientDeverTableViewCell", "switches");
    }

    // Only the speed title turns orange. After prepareForReuse and a row with another title, the
    // title must be black again.
    void onlyTheSpeedTitleIsOrange()
    {
        EditClientDeverTableViewCell cell;
        auto speed = makeRow("editable");
        speed->title = "下载速度";
        cell.setModel(speed);
        QCOMPARE(cell.title()->palette().color(QPalette::WindowText), QColor(255, 138, 1));
        cell.prepareForReuse();
        cell.setModel(makeRow("editable"));
        QCOMPARE(cell.title()->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    }

    // A flip changes the row, tells the delegate by the row's title, and shows the row's state.
    void aFlipTellsOnlyItsOwnOperation_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("family, off to on") << "加入家庭成员" << false << QStringList { "home" };
        QTest::newRow("family, on to off") << "加入家庭成员" << true << QStringList { "home" };
        QTest::newRow("blacklist, off to on") << "加入黑名单" << false << QStringList { "black" };
        QTest::newRow("other title") << "带宽控制" << false << QStringList {};
    }
    // A click inverts both the row's isBtnSelect and the switch. The family title calls home, the
    // blacklist title calls black, and any other title calls nothing.
    void aFlipTellsOnlyItsOwnOperation()
    {
        QFETCH(QString, title);
        QFETCH(bool, on);
        QFETCH(QStringList, calls);
        FormScreen* form = show({ switchRow(title, on) });
        Switch* control = form->cell(0)->wifiSwitch();
        QTest::mouseClick(control, Qt::LeftButton);
        QCOMPARE(form->calls, calls);
        QCOMPARE(form->rows[0]->isBtnSelect, !on);
        QCOMPARE(control->isOn(), !on);
    }

    // The device screen rebuilds its rows inside the call and reloads the table: the switch then shows
    // the row the cell holds afterwards.
    void aFlipThatRebuildsTheRowsShowsTheNewRow()
    {
        FormScreen* form = show({ switchRow("加入黑名单", false) });
        form->onCall = [form] {
            // A fresh row whose switch the screen keeps off.
            form->rows = { switchRow("加入黑名单", false) };
            form->table->reloadData();
        };
        QTest::mouseClick(form->cell(0)->wifiSwitch(), Qt::LeftButton);
        QCOMPARE(form->calls, QStringList { "black" });
        // Pending events are processed so everything the reload queued has run before the cell at
        // row 0 is read.
        QCoreApplication::processEvents();
        QVERIFY(!form->cell(0)->wifiSwitch()->isOn());
        QVERIFY(!form->cell(0)->model()->isBtnSelect);
    }

    // Each row's content follows its own field, whichever field was edited; a pooled cell still
    // holding an old row leaves that row alone.
    void everyEditReachesOnlyItsOwnRow()
    {
        FormScreen* form = show({ makeRow("editable"), makeRow("number pad") });
        typeInto(form->cell(1)->textField(), "12");
        QCOMPARE(form->rows[1]->content, QString("number pad text12"));
        QCOMPARE(form->rows[0]->content, QString("editable text"));
        typeInto(form->cell(0)->textField(), "新");
        QCOMPARE(form->rows[0]->content, QString("editable text新"));
        QCOMPARE(form->rows[1]->content, QString("number pad text12"));

        // A hidden pooled cell also holds rows[0]. The edit through the visible cell must still
        // land in rows[0], and prepareForReuse must leave the pooled cell with no model.
        auto* pooled = new EditClientDeverTableViewCell(form->view());
        pooled->setModel(form->rows[0]);
        pooled->hide();
        typeInto(form->cell(0)->textField(), "名");
        QCOMPARE(form->rows[0]->content, QString("editable text新名"));
        pooled->prepareForReuse();
        QVERIFY(!pooled->model());
    }

private:
    // Assigning m_screen releases any earlier screen. The returned pointer stays owned by m_screen
    // until cleanup or the next show.
    FormScreen* show(QList<Row> rows)
    {
        m_screen = std::make_shared<FormScreen>(std::move(rows));
        m_fixture->show(m_screen);
        return m_screen.get();
    }

    std::unique_ptr<ScreenFixture> m_fixture;
    std::shared_ptr<FormScreen> m_screen;
};

QTEST_MAIN(TestEditClientDeverTableViewCell)
#include "tst_edit_client_dever_table_view_cell.moc"
