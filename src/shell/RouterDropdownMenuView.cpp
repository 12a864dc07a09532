/*
 * Provides a title-bar switcher showing the current router's name and an arrow; a tap drops a list
 * of routers over the window below the navigation bar. The list lives in a wrapper holding a
 * dimming background and the table. The wrapper is put into the window while the switcher is in
 * one, and is taken back under the switcher otherwise. showMenu and hideMenu slide the table
 * between an open frame and a frame raised by the rows' height. The motion counter lets a later
 * opening, closing or settleClosed void an earlier closing's completion. The view is the table's
 * data source and delegate, and it hands each choice to a handler, which may take the choice back.
 */
#include "RouterDropdownMenuView.h"

#include "RouterListTableViewCell.h"
#include "platform/ResourceOnce.h"
#include "platform/Scheduler.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapRecognizer.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewFrame.h"
#include "platform/ui/Window.h"
#include "service/records/AppState.h"

#include <QDebug>
#include <QEvent>
#include <QHideEvent>

#include <cmath>
#include <utility>

namespace {

constexpr int kArrowGap = 5;
constexpr int kTitleFontSize = 17;
// The dropped list takes the set width only above this; below it the list is as wide as the window.
constexpr double kNarrowestList = 79.99999;
constexpr double kSmallestWidth = 80;
constexpr qreal kHalfTurn = 180;

// A plain QWidget paints its Window palette color only with auto-fill on.
void fill(QWidget* view, const QColor& color)
{
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, color);
    view->setPalette(palette);
}

} // namespace

RouterDropdownMenuView::RouterDropdownMenuView(const QRect& frame, QWidget* parent)
    : QWidget(parent)
    , m_textFont(SystemFont::ofSize(kTitleFontSize))
{
    VESTARO_INIT_RESOURCE_ONCE(RouterDropdownMenuView);
    setObjectName(QStringLiteral("routerDropdownMenuView"));
    // An invalid frame, such as a default QRect, leaves the geometry as it is.
    if (frame.isValid())
        setGeometry(frame);
    // Creation order matters: the click button is raised over the title and arrow, and tableView()
    // also creates the wrapper and the background beneath the table.
    titleButton();
    arrowImageView();
    onClickButton();
    tableView();
    layoutTitle();
}

RouterDropdownMenuView::~RouterDropdownMenuView()
{
    // Cuts the table off from this view first, so that nothing it emits or asks while the wrapper
    // is deleted reaches this object during destruction.
    if (m_tableView) {
        disconnect(m_tableView, nullptr, this, nullptr);
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
    // The wrapper may sit in the window; it is ours all the same and goes with us, its animations too.
    delete m_wrapperView;
}

QString RouterDropdownMenuView::routerTitle(const RouterModList& entry)
{
    // The nickname wins, then the device type; with neither the title is empty.
    const QString nickname = entry.otherNm.text();
    if (!nickname.isEmpty())
        return nickname;
    const QString model = entry.devcTyp.text();
    if (!model.isEmpty())
        return model;
    return QString();
}

bool RouterDropdownMenuView::isCurrentRouter(const RouterModList& entry)
{
    const std::optional<QString>& routerMac = AppState::shared().routerStatus.routerMac;
    // True only when the app knows a router MAC, the entry's MAC is set, and the two strings are
    // exactly equal.
    return routerMac && entry.MacAdd.isSet() && entry.MacAdd.text() == *routerMac;
}

// Subviews ----------------------------------------------------------------------------------------

Button* RouterDropdownMenuView::titleButton()
{
    // Each subview getter creates its widget on the first call and returns the same one after, so
    // callers may use them in any order.
    if (!m_titleButton) {
        m_titleButton = new Button(this);
        m_titleButton->setObjectName(QStringLiteral("titleButton"));
        m_titleButton->setFont(m_textFont);
        m_titleButton->setTitleColor(m_textColor);
        m_titleButton->show();
    }
    return m_titleButton;
}

ImageView* RouterDropdownMenuView::arrowImageView()
{
    if (!m_arrowImageView) {
        m_arrowImageView = new ImageView(QStringLiteral("RouterDropdownMenuView.bundle/arrow_down_icon.png"), this);
        m_arrowImageView->setObjectName(QStringLiteral("arrowImageView"));
        m_arrowImageView->show();
    }
    return m_arrowImageView;
}

Button* RouterDropdownMenuView::onClickButton()
{
    if (!m_onClickButton) {
        m_onClickButton = new Button(this);
        m_onClickButton->setObjectName(QStringLiteral("onClickButton"));
        // The fixed-size click target is centered on the view; clicks reach it because it lies
        // above the title and arrow, and the title button itself has no handler.
        m_onClickButton->resize(ClickButtonWidth, ClickButtonHeight);
        m_onClickButton->show();
        m_onClickButton->raise();
        connect(m_onClickButton, &Button::clicked, this, [this] { handleTapOnTitleButton(); });
    }
    return m_onClickButton;
}

QWidget* RouterDropdownMenuView::wrapperView()
{
    if (!m_wrapperView) {
        // Held by the switcher while it is out of a window; hidden until the list drops.
        m_wrapperView = new QWidget(this);
        m_wrapperView->setObjectName(QStringLiteral("wrapperView"));
        m_wrapperView->hide();
        m_wrapperShown = false;
    }
    return m_wrapperView;
}

QWidget* RouterDropdownMenuView::backgroundView()
{
    if (!m_backgroundView) {
        m_backgroundView = new QWidget(wrapperView());
        m_backgroundView->setObjectName(QStringLiteral("backgroundView"));
        fill(m_backgroundView, Qt::black);
        // Transparent at rest; showMenu fades it to m_backgroundAlpha.
        ViewAnimation::setOpacity(m_backgroundView, 0);
        m_backgroundView->setGeometry(wrapperView()->rect());
        // Lowered so the table draws over it.
        m_backgroundView->lower();
        m_backgroundView->show();
    }
    return m_backgroundView;
}

TableView* RouterDropdownMenuView::tableView()
{
    if (!m_tableView) {
        // The background must exist before the table is added, so it stays beneath it.
        backgroundView();
        auto* table = new TableView(TableView::Style::Plain, wrapperView());
        m_tableView = table;
        table->setObjectName(QStringLiteral("tableView"));
        table->setBackgroundColor(Qt::transparent);
        // An empty footer: no separators under the last row.
        table->setTableFooterView(new QWidget);
        table->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
        // This style holds only until the first opening, which turns separators off.
        table->setSeparatorColor(m_cellSeparatorColor);
        table->setDataSource(this);
        table->setDelegate(this);
        connect(table, &TableView::contentOffsetChanged, this,
                [this](const QPoint& offset) { contentOffsetChanged(offset); });
        // Lets every touch through to the table; only touches outside the rows count as taps.
        auto* tap = new TapRecognizer(table);
        // Touches still reach the table, so scrolling and row selection keep working.
        tap->setCancelsTouchesInView(false);
        tap->setShouldReceiveTouch([this](QWidget* touched) { return shouldReceiveTouch(touched); });
        connect(tap, &TapRecognizer::tapped, this, [this] { handleTap(); });
        table->show();
        // Starts in the closed frame.
        ViewFrame::setFrame(table, tableFrame(false));
    }
    return m_tableView;
}

// Title -------------------------------------------------------------------------------------------

void RouterDropdownMenuView::loadingList(const QList<RouterModList>& list)
{
    m_titles = list;
    showButtonTitle();
    tableView()->reloadData();
}

void RouterDropdownMenuView::showButtonTitle()
{
    // A single router is shown whatever its MAC. Otherwise the last entry matching the current
    // router wins, and with no match the title is left unchanged.
    if (m_titles.size() == 1) {
        setTitleText(routerTitle(m_titles.first()));
        return;
    }
    for (const RouterModList& entry : std::as_const(m_titles)) {
        if (isCurrentRouter(entry))
            setTitleText(routerTitle(entry));
    }
}

void RouterDropdownMenuView::setTitleText(const QString& text)
{
    titleButton()->setText(text);
    // A new text changes the title's width, so it is centered again.
    layoutTitle();
}

void RouterDropdownMenuView::layoutTitle()
{
    Button* title = titleButton();
    title->resize(title->sizeHint());
    title->move((width() - title->width()) / 2, (height() - title->height()) / 2);
    Button* click = onClickButton();
    click->move((width() - click->width()) / 2, (height() - click->height()) / 2);
    ImageView* arrow = arrowImageView();
    // QRect::right() is the last pixel column, hence + 1: a title at x 100, 60 wide, puts the
    // arrow at x 165.
    arrow->move(title->geometry().right() + 1 + kArrowGap, title->y() + (title->height() - arrow->height()) / 2);
}

void RouterDropdownMenuView::setTextColor(const QColor& color)
{
    m_textColor = color;
    // As the home screen has always had it: the title it sets black shows white.
    if (m_titleButton)
        m_titleButton->setTitleColor(Qt::white);
}

void RouterDropdownMenuView::setTextFont(const QFont& font)
{
    m_textFont = font;
    // A new font changes the title's size, so it is laid out again.
    titleButton()->setFont(font);
    layoutTitle();
}

void RouterDropdownMenuView::setCellSeparatorColor(const QColor& color)
{
    m_cellSeparatorColor = color;
    tableView()->setSeparatorColor(color);
}

void RouterDropdownMenuView::setWidth(double width)
{
    // A width under 80 is refused and the previous one kept; while m_width stays at or below
    // kNarrowestList, tableFrame uses the wrapper's width.
    if (width < kSmallestWidth) {
        qDebug("width should be set larger than 80, otherwise it will be set to be equal to window width");
        return;
    }
    m_width = width;
}

void RouterDropdownMenuView::orientChange()
{
    qDebug("change orientation");
}

// Opening and closing -----------------------------------------------------------------------------

void RouterDropdownMenuView::setIsMenuShow(bool show)
{
    // Asking for the present state does nothing, so no animation restarts and the motion count
    // stays put.
    if (show == m_isMenuShow)
        return;
    m_isMenuShow = show;
    if (show)
        showMenu();
    else
        hideMenu();
}

void RouterDropdownMenuView::handleTapOnTitleButton()
{
    setIsMenuShow(!m_isMenuShow);
}

void RouterDropdownMenuView::handleTap()
{
    // Calls hideMenu directly, skipping setIsMenuShow's check, so every tap outside the rows
    // starts a closing.
    hideMenu();
}

namespace {

ViewAnimation::Options springOptions(double durationSeconds)
{
    ViewAnimation::Options options;
    // Half again as long as the set duration: 0.3 s gives 450 ms.
    options.durationMs = int(std::lround(durationSeconds * 1.5 * 1000));
    options.curve = ViewAnimation::Curve::Spring;
    options.dampingRatio = 0.7;
    options.initialVelocity = 0.5;
    return options;
}

} // namespace

void RouterDropdownMenuView::showMenu()
{
    m_isMenuShow = true;
    // Enabled again at the end of this method, not when the slide ends; only a closing keeps the
    // buttons off until its slide is done.
    setButtonsEnabled(false);
    TableView* table = tableView();
    // The band is made once and reused at each opening.
    if (!m_headerBand)
        m_headerBand = new QWidget;
    m_headerBand->setObjectName(QStringLiteral("headerBand"));
    fill(m_headerBand, m_cellColor);
    // The open frame puts the table's top HeaderBandHeight above the wrapper's, so at rest this
    // band lies just outside the wrapper's area.
    m_headerBand->resize(table->width(), HeaderBandHeight);
    table->setTableHeaderView(m_headerBand);
    // Separators stay off from the first opening on.
    table->setSeparatorStyle(TableView::SeparatorStyle::None);

    // Voids the completion of any closing still under way.
    ++m_motion;
    m_wrapperShown = true;
    // Out of a window there is nowhere to drop to; entering one settles the list closed.
    if (m_window)
        wrapperView()->show();
    // The fade restarts from transparent on every opening.
    ViewAnimation::setOpacity(backgroundView(), 0);
    turnArrow(true);
    const ViewAnimation::Options spring = springOptions(m_animationDuration);
    ViewAnimation::animateFrame(table, tableFrame(true), spring);
    ViewAnimation::animateOpacity(backgroundView(), m_backgroundAlpha, spring);
    setButtonsEnabled(true);
}

void RouterDropdownMenuView::hideMenu()
{
    m_isMenuShow = false;
    setButtonsEnabled(false);
    // The closing's completion acts only if no later call has moved the count past this value.
    const quint64 motion = ++m_motion;
    turnArrow(false);
    const ViewAnimation::Options spring = springOptions(m_animationDuration);
    // Heard on the next turn when stopped, possibly after we are gone; a later opening or closing
    // has taken over when the count moved on.
    ViewAnimation::animateFrame(tableView(), tableFrame(false), spring, [self = QPointer(this), motion](bool) {
        if (!self || self->m_motion != motion)
            return;
        // Only once the slide has ended are the wrapper hidden, the rows reloaded and the buttons
        // enabled again.
        self->wrapperView()->hide();
        self->m_wrapperShown = false;
        self->tableView()->reloadData();
        self->setButtonsEnabled(true);
    });
    ViewAnimation::animateOpacity(backgroundView(), 0, spring);
}

void RouterDropdownMenuView::turnArrow(bool up)
{
    // Half a turn further each time the arrow changes direction. A closing while the list is already
    // up leaves an arrow that points down as it is.
    const bool pointsUp = std::fmod(m_arrowTurn, 2 * kHalfTurn) != 0;
    if (up == pointsUp)
        return;
    // The turn only grows: 0 points down, 180 up, 360 down again, since only the remainder modulo
    // 360 is checked.
    m_arrowTurn += kHalfTurn;
    ViewAnimation::Options options;
    // The arrow uses the plain duration, without the spring's 1.5 factor.
    options.durationMs = int(std::lround(m_animationDuration * 1000));
    ViewAnimation::animateRotation(arrowImageView(), m_arrowTurn, options);
}

void RouterDropdownMenuView::setButtonsEnabled(bool enabled)
{
    titleButton()->setEnabled(enabled);
    onClickButton()->setEnabled(enabled);
}

void RouterDropdownMenuView::settleClosed()
{
    // Voids a pending closing completion, so it cannot hide or reload after this.
    ++m_motion;
    TableView* table = tableView();
    // Stopped by property name, so no running animation overwrites the values set below.
    ViewAnimation::stop(table, "frame");
    ViewAnimation::stop(backgroundView(), "opacity");
    ViewAnimation::stop(arrowImageView(), "rotation");
    m_isMenuShow = false;
    // Back to the downward arrow with no turn stored.
    m_arrowTurn = 0;
    arrowImageView()->setRotation(0);
    setButtonsEnabled(true);
    ViewAnimation::setOpacity(backgroundView(), 0);
    wrapperView()->hide();
    m_wrapperShown = false;
    // m_isMenuShow is false here, so the table snaps to the closed frame.
    placeTable();
    table->reloadData();
}

// Rows --------------------------------------------------------------------------------------------

void RouterDropdownMenuView::setSelectedIndex(int index)
{
    // The same index keeps the title; the list closes either way.
    if (index != m_selectedIndex) {
        m_selectedIndex = index;
        // An out-of-range index is still stored, but the title is left alone.
        if (index >= 0 && index < m_titles.size())
            setTitleText(routerTitle(m_titles.at(index)));
    }
    setIsMenuShow(false);
}

void RouterDropdownMenuView::cancelSelection()
{
    if (m_beforeChoice) {
        // m_beforeChoice is set only while the choice handler runs, so only then are the index and
        // title restored.
        m_selectedIndex = m_beforeChoice->first;
        setTitleText(m_beforeChoice->second);
    }
    // Rows are reloaded even when there was nothing to restore.
    tableView()->reloadData();
}

void RouterDropdownMenuView::selectCellIndexPath(const IndexPath& indexPath)
{
    // Marks exactly the chosen row; a row outside the list leaves every entry unmarked.
    for (qsizetype i = 0; i < m_titles.size(); ++i)
        m_titles[i].isSelected = i == indexPath.row;
    tableView()->reloadData();
}

int RouterDropdownMenuView::numberOfRowsInSection(TableView*, int)
{
    return int(m_titles.size());
}

TableViewCell* RouterDropdownMenuView::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    // The cast yields null when no cell is free or the cell is another type, and a new one is made
    // then.
    auto* cell = dynamic_cast<RouterListTableViewCell*>(
        tableView->dequeueReusableCell(QString::fromLatin1(RouterListTableViewCell::ReuseIdentifier)));
    if (!cell)
        cell = new RouterListTableViewCell;
    cell->setModel(m_titles.at(indexPath.row));
    return cell;
}

std::optional<int> RouterDropdownMenuView::heightForRowAtIndexPath(TableView*, const IndexPath&)
{
    // Rounded half away from zero: 44.5 gives 45.
    return int(std::lround(m_cellHeight));
}

void RouterDropdownMenuView::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    // Taken before anything changes, so cancelSelection can restore it.
    const std::pair<int, QString> before { m_selectedIndex, titleButton()->text() };
    selectCellIndexPath(indexPath);
    setSelectedIndex(indexPath.row);
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (!m_selectedAtIndex)
        return;
    // Copies: the handler may hand us a new list or a new handler while it runs.
    const SelectedAtIndex handler = m_selectedAtIndex;
    const QList<RouterModList> titles = m_titles;
    // The handler may take the choice back (cancelSelection) while it runs, not after.
    m_beforeChoice = before;
    handler(indexPath.row, titles);
    // Cleared, so a cancelSelection after the handler returns only reloads the rows.
    m_beforeChoice.reset();
}

bool RouterDropdownMenuView::shouldReceiveTouch(QWidget* touched) const
{
    // A touch on a row is the row's: it selects it. Anywhere else in the dropped area is a tap.
    for (QWidget* view = touched; view && view != m_tableView; view = view->parentWidget()) {
        if (qobject_cast<TableViewCell*>(view))
            return false;
    }
    return true;
}

void RouterDropdownMenuView::contentOffsetChanged(const QPoint& offset)
{
    // This only ever closes, since m_isMenuShow is true when it is reached.
    if (isEnabled() && m_isMenuShow && offset.y() > CloseOffset)
        setIsMenuShow(!m_isMenuShow);
}

// Window placement --------------------------------------------------------------------------------

void RouterDropdownMenuView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // qobject_cast gives null when the top-level widget is not a Window, and didMoveToWindow
    // ignores null.
    didMoveToWindow(qobject_cast<Window*>(window()));
}

void RouterDropdownMenuView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Spontaneous hides, such as the whole window being minimized, keep the wrapper where it is.
    if (!m_window || event->spontaneous())
        return;
    leaveWindow();
    // The bar hides its title view and shows it again whenever its items change: only a switcher
    // that stays away settles closed.
    m_awayPending = true;
    // Deferred, so that a show coming first clears m_awayPending in didMoveToWindow and the list
    // stays as it was.
    Scheduler::shared().after(0, this, [this] { settleClosedIfAway(); });
}

void RouterDropdownMenuView::didMoveToWindow(Window* window)
{
    // A second show in the window already held changes nothing.
    if (!window || window == m_window)
        return;
    if (m_window)
        leaveWindow();
    // wasAway is true when the switcher was hidden and shown again before settleClosedIfAway ran;
    // the list then keeps its state.
    const bool wasAway = std::exchange(m_awayPending, false);
    m_window = window;
    m_barView = parentWidget();
    // Window resizes and bar resizes or moves reach eventFilter, which places the wrapper again.
    m_window->installEventFilter(this);
    if (m_barView)
        m_barView->installEventFilter(this);
    QWidget* wrapper = wrapperView();
    window->addSubview(wrapper);
    wrapper->setVisible(m_wrapperShown);
    placeWrapper();
    if (!wasAway)
        settleClosed();
}

void RouterDropdownMenuView::leaveWindow()
{
    if (m_window)
        m_window->removeEventFilter(this);
    if (m_barView)
        m_barView->removeEventFilter(this);
    m_window = nullptr;
    m_barView = nullptr;
    if (m_wrapperView) {
        m_wrapperView->hide();
        // While out of a window the wrapper stays under the switcher; the next didMoveToWindow
        // puts it into that window.
        m_wrapperView->setParent(this);
        m_wrapperView->hide();
    }
}

void RouterDropdownMenuView::settleClosedIfAway()
{
    // Runs at most once per hide, and not at all if a show has already cleared the flag.
    if (!std::exchange(m_awayPending, false))
        return;
    settleClosed();
}

void RouterDropdownMenuView::placeWrapper()
{
    if (!m_window)
        return;
    // From the bottom of the navigation bar to the bottom of the window.
    int top = 0;
    if (m_barView)
        top = m_barView->mapTo(m_window.data(), QPoint(0, m_barView->height())).y();
    // A 375 × 667 window with the bar ending at 64 gives a wrapper at y 64, 375 × 603.
    const QRect frame(0, top, m_window->width(), qMax(0, m_window->height() - top));
    // An unchanged frame leaves the table alone, so a running slide is not cut short.
    if (frame == wrapperView()->geometry())
        return;
    wrapperView()->setGeometry(frame);
    placeTable();
}

QRectF RouterDropdownMenuView::tableFrame(bool open) const
{
    const QSizeF wrapper = m_wrapperView ? QSizeF(m_wrapperView->size()) : QSizeF();
    // m_width 200 in a 375-wide wrapper gives left 87.5; m_width 0 spans the whole wrapper.
    const qreal listWidth = m_width > kNarrowestList ? m_width : wrapper.width();
    const qreal left = (wrapper.width() - listWidth) / 2;
    // Closed, the frame is raised by every row: 3 rows of 44 move the top from −HeaderBandHeight
    // to −HeaderBandHeight − 132.
    const qreal rows = open ? 0 : m_cellHeight * qreal(m_titles.size());
    return QRectF(QPointF(left, -HeaderBandHeight - rows),
                  QPointF(left + listWidth, wrapper.height() + HeaderBandHeight + rows));
}

void RouterDropdownMenuView::placeTable()
{
    backgroundView()->setGeometry(wrapperView()->rect());
    // A new size ends a slide at its end, in the new place.
    TableView* table = tableView();
    ViewAnimation::stop(table, "frame");
    // The table jumps to the frame of the current state.
    ViewFrame::setFrame(table, tableFrame(m_isMenuShow));
    if (m_headerBand)
        m_headerBand->resize(table->width(), HeaderBandHeight);
}

void RouterDropdownMenuView::resizeEvent(QResizeEvent*)
{
    // Only the title is placed here; the wrapper follows the window and the bar through
    // eventFilter.
    layoutTitle();
}

bool RouterDropdownMenuView::eventFilter(QObject* watched, QEvent* event)
{
    const bool resized = event->type() == QEvent::Resize;
    if ((watched == m_window && resized) || (watched == m_barView && (resized || event->type() == QEvent::Move)))
        placeWrapper();
    // Never swallows an event; watching only triggers a new placement.
    return QWidget::eventFilter(watched, event);
}
