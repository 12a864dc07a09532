/*
 * Runs the shared binding list: viewDidLoad builds the two navigation buttons, the grouped table
 * and the hidden empty-state views, lays them out, reloads the table and calls the subclass's
 * loadList. Both buttons route through afterConfigurationFinished and back, which branch on
 * m_isEditState, so the same button enters edit mode or unbinds, pops or cancels. The subclass
 * owns the records and answers counts, cells and the edit marks; after replacing the records it
 * calls showEntries, which syncs those marks, the empty state, the right button and the rows.
 * layoutViews runs at load and on each resize of the root view, caught by the event filter.
 */
#include "BindingListViewController.h"

#include "platform/ResourceOnce.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <QEvent>
#include <QLabel>

namespace {

const QString kBackImage = QStringLiteral("nav_back_orange");

} // namespace

BindingListViewController::BindingListViewController(Looks looks)
    : m_looks(std::move(looks))
{
    VESTARO_INIT_RESOURCE_ONCE(BindingListViewController);
}

BindingListViewController::~BindingListViewController() = default;

void BindingListViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(m_looks.title);

    auto* right = new Button;
    right->setObjectName(QStringLiteral("navRightButton"));
    right->resize(50, 30);
    right->setText(QStringLiteral("编辑"));
    right->setTitleColor(themeOrange());
    right->setFont(SystemFont::ofSize(14));
    // The button hands itself over as the sender; edit mode then decides whether the tap enters
    // edit mode or unbinds.
    connect(right, &Button::clicked, this, [this, right] { afterConfigurationFinished(right); });
    navigationItem()->setRightBarButtonItem(std::make_unique<BarButtonItem>(right));
    m_rightBtn = right;

    QWidget* root = view();
    root->setAutoFillBackground(true);
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, m_looks.background);
    root->setPalette(palette);

    // The bar places its items itself; the frame is the one the design gives.
    auto* back = new Button;
    back->setObjectName(QStringLiteral("navLeftButton"));
    back->setGeometry(-10, 0, 30, 30);
    back->setImageNamed(kBackImage);
    back->setTitleColor(themeOrange());
    back->setFont(SystemFont::ofSize(14));
    connect(back, &Button::clicked, this, [this, back] { this->back(back); });
    navigationItem()->setLeftBarButtonItem(std::make_unique<BarButtonItem>(back));
    m_backBtn = back;
    navBarByWhiteColor();

    auto* table = new TableView(TableView::Style::Grouped, root);
    table->setObjectName(QStringLiteral("tableView"));
    table->setBackgroundColor(m_looks.background);
    table->setRowHeight(RowHeight);
    // The table asks this screen for its counts and cells, which it passes on to the subclass's
    // entryCount and cellForEntry.
    table->setDataSource(this);
    table->setDelegate(this);
    m_tableView = table;

    const QSize screen = Window::screenSize();
    auto* image = new ImageView(m_looks.emptyImage, root);
    image->setObjectName(QStringLiteral("noBindingImg"));
    // A square of 10.56 % of the screen's height, e.g. 59 px on a 568-high screen.
    const int side = int(screen.height() * 0.1056);
    image->resize(side, side);
    // The picture and its line stay hidden until a showEntries call finds no records.
    image->hide();
    m_noBindingImg = image;

    auto* text = new QLabel(m_looks.emptyText, root);
    text->setObjectName(QStringLiteral("noBindingText"));
    text->setAlignment(Qt::AlignCenter);
    text->setFont(SystemFont::ofSize(14));
    QPalette grey = text->palette();
    grey.setColor(QPalette::WindowText, Qt::gray);
    text->setPalette(grey);
    text->hide();
    m_noBindingText = text;

    // From here on every resize of the root view lays the table and the empty state out again.
    root->installEventFilter(this);
    layoutViews();
    table->reloadData();
    // loadList comes last, so the table, buttons and empty-state views already exist when the
    // subclass's records arrive and showEntries touches them.
    loadList();
}

bool BindingListViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view() && event->type() == QEvent::Resize)
        layoutViews();
    // The event is passed on rather than consumed, so the base screen still sees the resize.
    return BaseViewController::eventFilter(watched, event);
}

void BindingListViewController::layoutViews()
{
    const QRect area = view()->rect();
    if (m_tableView)
        m_tableView->setGeometry(area);
    const int width = Window::screenSize().width();
    if (m_noBindingImg) {
        // A quarter of the way down the list, where the first rows would be.
        const int side = m_noBindingImg->width();
        // E.g. a 320-wide screen, a 59-px picture and a 480-high view put the picture at (130,
        // 120).
        m_noBindingImg->move((width - side) / 2, area.height() / 4);
        m_noBindingImg->raise();
        if (m_noBindingText) {
            // The line sits 11 below the picture's last row, across the whole width: with the
            // picture at y 120 and 59 high its bottom is 178 and the line starts at 189.
            m_noBindingText->setGeometry(0, m_noBindingImg->geometry().bottom() + 11, width, 20);
            m_noBindingText->raise();
        }
    }
}

void BindingListViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // A screen under us may have hidden the bar; our status bar is always shown.
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(false, animated);
}

void BindingListViewController::viewDidDisappear(bool animated)
{
    BaseViewController::viewDidDisappear(animated);
    // Any progress overlay still up goes once the screen has left.
    dismissProgress();
}

// ---- edit mode -------------------------------------------------------------------------------------------

void BindingListViewController::afterConfigurationFinished(QObject*)
{
    // In edit mode the right button reads "解绑", so a tap hands the chosen records to the subclass.
    if (m_isEditState)
        unbindTapped();
    else
        enterEdit();
}

void BindingListViewController::back(QObject* sender)
{
    if (m_isEditState)
        cancelEdit();
    else
        BaseViewController::back(sender);
}

void BindingListViewController::enterEdit()
{
    // The records are marked before the table reloads, so the cells it builds show their tick
    // boxes and may be chosen; the flag is set before changeRightButtonText, which does nothing
    // outside edit mode.
    setEntriesEditState(true);
    if (m_backBtn) {
        m_backBtn->setImageNamed(QString());
        m_backBtn->setText(QStringLiteral("取消"));
    }
    m_isEditState = true;
    changeRightButtonText();
    if (m_tableView) {
        m_tableView->setEditing(true);
        m_tableView->reloadData();
    }
}

void BindingListViewController::cancelEdit()
{
    // Because changeRightButtonText returns early once the flag is off, the right button's "编辑" is
    // set by hand here; the records' isSelected marks are left as they are.
    m_isEditState = false;
    setEntriesEditState(false);
    if (m_backBtn) {
        m_backBtn->setImageNamed(kBackImage);
        m_backBtn->setText(QString());
    }
    if (m_rightBtn)
        m_rightBtn->setText(QStringLiteral("编辑"));
    if (m_tableView) {
        m_tableView->setEditing(false);
        m_tableView->reloadData();
    }
}

void BindingListViewController::changeRightButtonText()
{
    if (!m_isEditState || !m_rightBtn)
        return;
    const int count = selectedCount();
    // E.g. two chosen records give "解绑(2)", none gives "解绑".
    m_rightBtn->setText(count >= 1 ? QStringLiteral("解绑(%1)").arg(count) : QStringLiteral("解绑"));
}

void BindingListViewController::showEntries()
{
    // New records come in the screen's mode, so they can be chosen while it is in edit mode.
    setEntriesEditState(m_isEditState);
    // With no records the right button is hidden, so edit mode cannot be entered on an empty list.
    const bool empty = entryCount() == 0;
    if (m_noBindingImg)
        m_noBindingImg->setVisible(empty);
    if (m_noBindingText)
        m_noBindingText->setVisible(empty);
    if (m_rightBtn)
        m_rightBtn->setVisible(!empty);
    changeRightButtonText();
    if (m_tableView)
        m_tableView->reloadData();
}

// ---- table -----------------------------------------------------------------------------------------------

int BindingListViewController::numberOfSections(TableView*)
{
    // All records share one section; numberOfRowsInSection ignores the section it is given.
    return 1;
}

int BindingListViewController::numberOfRowsInSection(TableView*, int)
{
    return entryCount();
}

TableViewCell* BindingListViewController::cellForRowAtIndexPath(TableView* tableView, const IndexPath& path)
{
    return cellForEntry(tableView, path.row);
}

void BindingListViewController::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& path)
{
    // The cell has flipped its record already, as the table selected it.
    tableView->deselectRowAtIndexPath(path, true);
    // By now the cell's setSelected has flipped the record, and the deselect above leaves it, so
    // the count here already includes this tap.
    changeRightButtonText();
}
