/*
 * Runs the one-key check screen: a table whose rows mirror the rows of an OneKeyCheckChain, under
 * a header with a ring, a dot that rides it and a score that counts up to the chain's health
 * figure. viewDidLoad builds the table, the header and the row models, then starts the chain with
 * this screen as its client. The chain calls back through checkStarted (the project label and a
 * spinning row icon), checkFinished (the row copied into its model and, when visible, into its
 * cell) and runEnded (header collapse and reload). A 20 ms timer drives the ring and the score the
 * whole time; resetCheck rebuilds the header and models and restarts the chain, but only once the
 * chain is idle.
 */
#include "OneKeyCheckViewController.h"

#include "CircleProgressView.h"
#include "DesignScale.h"
#include "InternetAdvice.h"
#include "OneKeyTableViewCell.h"
#include "app/ScreenFactory.h"
#include "app/rows/OneKeyCheckModel.h"
#include "platform/Scheduler.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewFrame.h"
#include "platform/ui/ViewTag.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using DS = DesignScale;

// Builds a centred, white, plain-text label of the given system font size, already placed at frame
// inside parent, which owns it.
QLabel* makeLabel(QWidget* parent, const QString& name, int fontSize, const QString& text, const QRectF& frame)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(SystemFont::ofSize(fontSize));
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    ViewFrame::setFrame(label, frame);
    return label;
}

void setBackground(QWidget* view, const QColor& color)
{
    // Without auto-fill the palette's Window colour is not painted, so the header colour would not
    // show.
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, color);
    view->setPalette(palette);
}

// Any kind other than Orange is drawn grey.
quint32 colourOf(OneKeyCheckChain::LineKind kind)
{
    return kind == OneKeyCheckChain::LineKind::Orange ? OneKeyCheckColor::Orange : OneKeyCheckColor::Gray;
}

// Linear blend of each of x, y, width and height: t 0 gives from, t 1 gives to, and t 0.5 with x
// going from 0 to 100 gives x 50.
QRectF lerp(const QRectF& from, const QRectF& to, qreal t)
{
    return { from.x() + (to.x() - from.x()) * t, from.y() + (to.y() - from.y()) * t,
             from.width() + (to.width() - from.width()) * t, from.height() + (to.height() - from.height()) * t };
}

} // namespace

// The chain is shared so that it can be handed out together with the screen's own ownership when a
// check starts.
OneKeyCheckViewController::OneKeyCheckViewController()
    : m_chain(std::make_shared<OneKeyCheckChain>())
{ }

OneKeyCheckViewController::~OneKeyCheckViewController() = default;

QColor OneKeyCheckViewController::headColorForScore(int score)
{
    // Three bands: 0–29 red, 30–69 orange, 70 and up green; for example 29 is red and 30 is
    // orange.
    if (score <= 29)
        return { 220, 98, 94 };
    if (score < 70)
        return { 255, 138, 1 };
    return { 77, 156, 93 };
}

void OneKeyCheckViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // The table must exist before createTableHeadView, which installs the header on it.
    m_tableView = new TableView(TableView::Style::Plain, view());
    m_tableView->setObjectName(QStringLiteral("tableView"));
    auto* layout = new QVBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tableView);
    m_tableView->setBounces(true);
    m_tableView->setShowsVerticalScrollIndicator(false);
    m_tableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    setTitle(QStringLiteral("一键体检"));
    // The displayed score starts at 0 and climbs one point per ring tick toward the chain's
    // figure.
    m_showScore = 0;
    navBarByOranegColor();
    createNavLeftBtnByOrangeColor();
    createTableHeadView();
    m_tableView->setTableFooterView(new QWidget);
    // The models are built before reloadData so that every cell the table asks for has one to
    // show.
    initOneKeyCheckModel();
    m_tableView->reloadData();
    // Started last, once the table and header are in place for the chain's callbacks.
    oneKeyCheckForNetWork();
}

void OneKeyCheckViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    navBarByOranegColor();
    // The header draws its own title and back button, so the bar stays hidden while this screen
    // shows.
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(true, animated);
}

void OneKeyCheckViewController::viewDidDisappear(bool animated)
{
    BaseViewController::viewDidDisappear(animated);
    // The bar is restored for the screen the user goes to next.
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(false, animated);
    dismissProgress();
}

void OneKeyCheckViewController::createTableHeadView()
{
    const qreal W = DS::screenWidth();
    m_titleView = new QWidget;
    m_titleView->setObjectName(QStringLiteral("titleView"));
    // The header is W wide and h(300) high and starts in the colour of score 0.
    ViewFrame::setFrame(m_titleView, QRectF(0, 0, W, DS::h(300)));
    setBackground(m_titleView, headColorForScore(0));

    makeLabel(m_titleView, QStringLiteral("titleLabel"), 18, QStringLiteral("一键体检"), QRectF(0, 20, W, 50));
    auto* backButton = new Button(m_titleView);
    backButton->setObjectName(QStringLiteral("backButton"));
    backButton->setImageNamed(QStringLiteral("navbar_btn_back"));
    ViewFrame::setFrame(backButton, QRectF(10, 30, 30, 30));
    connect(backButton, &Button::clicked, this, [this, backButton] { back(backButton); });

    m_headView = new QWidget(m_titleView);
    m_headView->setObjectName(QStringLiteral("headView"));
    ViewFrame::setFrame(m_headView, QRectF(0, 50, W, DS::h(250)));

    // A ring w(150) across, 15 below the head view's top; its stroke is white over a faint white
    // track.
    m_progressView = new CircleProgressView(QRectF((W - DS::w(150)) / 4, 15, DS::w(150), DS::h(150)), m_headView);
    m_progressView->setObjectName(QStringLiteral("progressView"));
    m_progressView->setProgressStrokeWidth(2);
    m_progressView->setProgressTrackColor(QColor(255, 255, 255, 51));
    m_progressView->setProgressColor(Qt::white);

    m_pointImg = new ImageView(QStringLiteral("progress_dot"), m_headView);
    m_pointImg->setObjectName(QStringLiteral("pointImg"));
    // Kept as the dot's resting frame: placePoint measures every position of the dot from it.
    m_pointFrame = QRectF(W / 2 - 2, 28, DS::w(8), DS::h(8));
    ViewFrame::setFrame(m_pointImg, m_pointFrame);

    m_scoreView = new QWidget(m_headView);
    m_scoreView->setObjectName(QStringLiteral("scoreView"));
    ViewFrame::setFrame(m_scoreView, QRectF(0, DS::h(55), W, DS::h(80)));
    // The score view holds both the number and "分", so refreshTableView can move them as one and
    // measure one against the other.
    m_scoreLable = makeLabel(m_scoreView, QStringLiteral("scoreLable"), 48, QString(), QRectF(0, 0, W, DS::h(80)));
    m_scoreTextLable = makeLabel(m_scoreView, QStringLiteral("scoreTextLable"), 18, QStringLiteral("分"),
                                 QRectF((W + DS::w(42)) / 2, DS::h(38), DS::w(50), DS::h(20)));

    m_reCheckBtn = new Button(m_headView);
    m_reCheckBtn->setObjectName(QStringLiteral("reCheckBtn"));
    m_reCheckBtn->setText(QStringLiteral("重新检测"));
    m_reCheckBtn->setFont(SystemFont::ofSize(14));
    m_reCheckBtn->setTitleColor(Qt::white);
    m_reCheckBtn->setBorderWidth(1);
    m_reCheckBtn->setBorderColor(QColor(255, 255, 255, 102));
    m_reCheckBtn->setCornerRadius(DS::w(12.5));
    // Starts hidden and appears only when the header collapses after a run.
    ViewFrame::setFrame(m_reCheckBtn, QRectF((W - DS::w(100)) / 2, 205 + DS::h(10), DS::w(100), DS::h(25)));
    m_reCheckBtn->hide();
    connect(m_reCheckBtn, &Button::clicked, this, [this] { resetCheck(); });

    m_checkProject = makeLabel(m_headView, QStringLiteral("checkProject"), 12, QString(),
                               QRectF(DS::w(16), DS::h(209), DS::w(150), DS::h(25)));
    m_checkProject->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_tableView->setTableHeaderView(m_titleView);
    // While this is true, changeProgressValue never stops the ring.
    m_starCheck = true;
    // A second call, from resetCheck, keeps the one existing 20 ms timer; resetCheck resumes it
    // instead.
    if (!m_circleTimer) {
        m_circleTimer = new RepeatingTimer(
            20, [this] { changeProgressValue(); }, this);
        m_circleTimer->start();
    }
}

void OneKeyCheckViewController::initOneKeyCheckModel()
{
    // The chain is reset first, so each new model mirrors a fresh row.
    m_chain->reset();
    for (int row = 0; row < OneKeyCheckChain::RowCount; ++row) {
        m_dataArray[row] = std::make_shared<OneKeyCheckModel>();
        // Each row gets a new model, which drops whatever the last run wrote into the old one.
        mirrorRow(row);
    }
}

void OneKeyCheckViewController::mirrorRow(int row)
{
    // Copies the chain's title, icon type and written lines into the screen's model for this row;
    // orange lines stay orange and all others become grey.
    const OneKeyCheckChain::RowState& state = m_chain->row(row);
    OneKeyCheckModel& model = *m_dataArray[row];
    model._title = state.title;
    model._iconType = state.type;
    QString* texts[] = { &model._content1, &model._content2, &model._content3 };
    std::optional<quint32>* colours[] = { &model._content1Color, &model._content2Color, &model._content3Color };
    for (int i = 0; i < 3; ++i) {
        const OneKeyCheckChain::Line& line = state.lines[i];
        // A line the chain has not written keeps what the row shows (the Internet advice, say).
        if (line.text.isNull())
            continue;
        *texts[i] = line.text;
        *colours[i] = colourOf(line.kind);
    }
}

void OneKeyCheckViewController::oneKeyCheckForNetWork()
{
    // With no shared owner nothing is started, since the chain is given a client that shares the
    // screen's ownership.
    const std::shared_ptr<ViewController> self = sharedFromThis();
    if (!self)
        return;
    // The aliasing pointer hands the chain this screen as a client while keeping the whole screen
    // alive for as long as the chain holds it.
    m_chain->start(std::shared_ptr<OneKeyCheckChain::Client>(self, static_cast<OneKeyCheckChain::Client*>(this)));
    // The chain reset its rows; the screen's models were built from the same reset.
}

OneKeyTableViewCell* OneKeyCheckViewController::visibleCell(int row) const
{
    // Rows past the table's current count give null, as does a cell of another class.
    if (!m_tableView || row >= m_tableView->numberOfRowsInSection(0))
        return nullptr;
    return qobject_cast<OneKeyTableViewCell*>(m_tableView->cellForRowAtIndexPath(IndexPath { 0, row }));
}

void OneKeyCheckViewController::checkStarted(const QString& text, int spinTag)
{
    m_checkProject->setText(text);
    // A zero tag only updates the project label; any other tag picks the row at tag − 21377, so
    // 21377 is row 0.
    if (spinTag != 0) {
        OneKeyTableViewCell* cell = visibleCell(spinTag - 21377);
        // Called even when the row has no visible cell: the spin then turns whatever view in the
        // screen carries that tag.
        startCellAnimations(cell, spinTag);
    }
}

void OneKeyCheckViewController::checkFinished(OneKeyCheckChain::Row row, bool shown, const NetStateModel* internet)
{
    // Only rows ordered up to FirmwareRow have a spinning icon to stop.
    if (row <= OneKeyCheckChain::FirmwareRow)
        stopAnimation();
    mirrorRow(row);
    if (internet) {
        // The Internet figures replace the row's first line with advice in grey.
        m_dataArray[row]->_content1 = InternetAdvice::adviceFor(*internet);
        m_dataArray[row]->_content1Color = OneKeyCheckColor::Gray;
    }
    OneKeyTableViewCell* cell = visibleCell(row);
    // For the two password rows the visible cell's labels are written at once from the chain's
    // lines, and only the lines that were written.
    if (cell && (row == OneKeyCheckChain::WifiPwdRow || row == OneKeyCheckChain::RouterPwdRow)) {
        const OneKeyCheckChain::RowState& state = m_chain->row(row);
        if (!state.lines[0].text.isNull())
            cell->setLable1Text(state.lines[0].text, colourOf(state.lines[0].kind));
        if (!state.lines[1].text.isNull())
            cell->setLable2Text(state.lines[1].text, colourOf(state.lines[1].kind));
    }
    // The icon change waits for the spin's own stop, which also waits 500 ms.
    if (shown && cell)
        changeOneCheckCellView(cell, m_chain->row(row).type);
}

void OneKeyCheckViewController::changeOneCheckCellView(OneKeyTableViewCell* cell, qint64 iconType)
{
    // The table may have been reloaded meanwhile: a cell that is gone is skipped.
    after(500, [cell = QPointer<OneKeyTableViewCell>(cell), iconType] {
        if (cell)
            cell->applyIconType(iconType);
    });
}

void OneKeyCheckViewController::runEnded()
{
    // refreshTableView only schedules the collapse; the reload happens at once so the rows show
    // their final models.
    refreshTableView();
    m_tableView->reloadData();
}

void OneKeyCheckViewController::refreshTableView()
{
    // The project label goes at once; the rest of the header waits a second.
    m_checkProject->hide();
    after(1000, [this] {
        const qreal W = DS::screenWidth();
        m_reCheckBtn->show();
        m_starCheck = false;
        // m_starCheck false lets the ring's timer pause on its next full circle.
        m_progressView->hide();
        m_pointImg->hide();
        const QRectF buttonFrom = ViewFrame::frame(m_reCheckBtn);
        const QRectF buttonTo(W - DS::w(130), 40, buttonFrom.width(), buttonFrom.height());
        const QRectF titleFrom = ViewFrame::frame(m_titleView);
        // The band shrinks to a third of its height plus 33, while the head view inside it keeps y
        // 50 and shrinks to a third.
        const QRectF titleTo(titleFrom.x(), titleFrom.y(), titleFrom.width(), titleFrom.height() / 3 + 33);
        const QRectF headFrom = ViewFrame::frame(m_headView);
        const QRectF headTo(headFrom.x(), 50, headFrom.width(), headFrom.height() / 3);
        // The score goes left and up into the middle of the collapsed band, whole: left at its height it
        // would hang below the band, a sliver under the button. Rising as the button rises, it also
        // stays clear of the button's way up the right.
        const QRectF scoreFrom = ViewFrame::frame(m_scoreView);
        const QRectF scoreTo(-DS::w(100), (headTo.height() - scoreFrom.height()) / 2, scoreFrom.width(),
                             scoreFrom.height());
        // "分" keeps clear of the final score's last digit, however narrow the window makes its place.
        const QRectF unitFrom = ViewFrame::frame(m_scoreTextLable);
        // Right edge of the score's centred text in the score view: half of the view's width plus
        // the text's advance.
        const qreal scoreRight
            = (scoreFrom.width()
               + QFontMetricsF(m_scoreLable->font()).horizontalAdvance(QString::number(m_chain->healthFraction())))
            / 2;
        // Left edge of the centred "分" in the same score view.
        const qreal unitLeft = unitFrom.x()
            + (unitFrom.width() - QFontMetricsF(m_scoreTextLable->font()).horizontalAdvance(m_scoreTextLable->text()))
                / 2;
        // Shifts right only when the two would be less than 2 apart; say the score ends at 200 and
        // "分" starts at 197, then it moves 5 right.
        const QRectF unitTo = unitFrom.translated(std::max<qreal>(0, scoreRight + 2 - unitLeft), 0);
        ViewAnimation::Options options;
        options.durationMs = 1500;
        options.curve = ViewAnimation::Curve::EaseOut;
        // The views of this header: a re-check builds new ones, which this collapse must not move.
        const QPointer<QWidget> titleView = m_titleView;
        const QPointer<QWidget> headView = m_headView;
        const QPointer<QWidget> scoreView = m_scoreView;
        const QPointer<QWidget> unit = m_scoreTextLable;
        const QPointer<QWidget> button = m_reCheckBtn;
        const QPointer<TableView> table = m_tableView;
        // Eased out over 1.5 s, each frame sets the five frames at t.
        ViewAnimation::animate(m_titleView, "collapse", options, [=](qreal t) {
            if (!titleView || !headView || !scoreView || !unit || !button || !table)
                return;
            ViewFrame::setFrame(scoreView, lerp(scoreFrom, scoreTo, t));
            ViewFrame::setFrame(unit, lerp(unitFrom, unitTo, t));
            ViewFrame::setFrame(button, lerp(buttonFrom, buttonTo, t));
            ViewFrame::setFrame(titleView, lerp(titleFrom, titleTo, t));
            ViewFrame::setFrame(headView, lerp(headFrom, headTo, t));
            // Re-applied each frame, but only while this band is still the table's header, so a
            // newer header is never swapped back for this one.
            if (table->tableHeaderView() == titleView)
                table->setTableHeaderView(titleView);
        });
    });
}

void OneKeyCheckViewController::changeProgressValue()
{
    if (!m_progressView)
        return;
    double value = m_progressView->progressValue();
    // The ring pauses only after the run has ended and a full circle is drawn; the score then
    // jumps to the chain's final figure in case the count-up has not reached it.
    if (!m_starCheck && value >= 1.0) {
        m_scoreLable->setText(QString::number(m_chain->healthFraction()));
        m_circleTimer->pause();
        changHeadViewBackground(m_chain->healthFraction());
        return;
    }
    value += 0.03;
    // The ring fades as it fills: fully white below 0.3, 60 % below 0.6, then 30 %.
    const qreal alpha = value < 0.3 ? 1.0 : value < 0.6 ? 0.6 : 0.3;
    QColor white(Qt::white);
    white.setAlphaF(float(alpha));
    m_progressView->setProgressColor(white);
    // 34 steps of 0.03 add up to a hair above 1.02; that full ring must stay so the next tick can
    // pause on it, so the wrap allows for the rounding.
    if (value > 1.02 + 1e-9)
        value = 0.03;
    m_progressView->setProgressValue(value);
    // Counting one point per 20 ms tick, a score of 80 takes 1.6 s to reach.
    if (m_showScore < m_chain->healthFraction()) {
        ++m_showScore;
        m_scoreLable->setText(QString::number(m_showScore));
        changHeadViewBackground(m_showScore);
    }
    placePoint(value);
}

void OneKeyCheckViewController::placePoint(double value)
{
    // Turned about a point w(75) below its own centre, so that it travels along the ring: the centre
    // moves on that circle and the image turns with it.
    const double angle = value * 2 * std::numbers::pi;
    const double radius = DS::w(75);
    const QPointF centre = m_pointFrame.center();
    const QPointF pivot(centre.x(), centre.y() + radius);
    const QPointF moved(pivot.x() + radius * std::sin(angle), pivot.y() - radius * std::cos(angle));
    QRectF frame = m_pointFrame;
    frame.moveCenter(moved);
    ViewFrame::setFrame(m_pointImg, frame);
    m_pointImg->setRotation(angle * 180 / std::numbers::pi);
}

void OneKeyCheckViewController::changHeadViewBackground(int score)
{
    if (m_titleView)
        setBackground(m_titleView, headColorForScore(score));
}

void OneKeyCheckViewController::startCellAnimations(OneKeyTableViewCell* cell, int imgInt)
{
    if (cell) {
        // The row's icon becomes the checking image and takes the tag, so later lookups by tag
        // find it.
        cell->titleImg()->setImageNamed(QStringLiteral("icon_checking"));
        ViewTag::setTag(cell->titleImg(), imgInt);
    }
    m_imgInt = imgInt;
    m_loadingInt = 0;
    if (auto* icon = qobject_cast<ImageView*>(ViewTag::viewWithTag(view(), imgInt)))
        m_spinTarget = icon->rotation();
    // Any earlier spin's timer is removed before a new one replaces it.
    delete m_timer;
    m_timer = new RepeatingTimer(
        200,
        [this] {
            // Every 200 ms the target moves another half-turn, and each turn eases over 250 ms
            // toward the running total.
            ++m_loadingInt;
            m_spinTarget += 180;
            if (auto* icon = qobject_cast<ImageView*>(ViewTag::viewWithTag(view(), m_imgInt))) {
                ViewAnimation::Options options;
                options.durationMs = 250;
                options.curve = ViewAnimation::Curve::Linear;
                ViewAnimation::animateRotation(icon, m_spinTarget, options);
            }
        },
        this);
    m_timer->start();
}

void OneKeyCheckViewController::stopAnimation()
{
    // Ticks go on for 500 ms before the stop, and m_loadingInt is read only then.
    after(500, [this] {
        if (m_timer)
            m_timer->stop();
        // An odd number of half-turns gets one more, so the icon ends a whole number of turns from
        // where it started: 3 ticks give 540°, and the extra turn brings it to 720°.
        if (m_loadingInt % 2 == 1) {
            m_spinTarget += 180;
            if (auto* icon = qobject_cast<ImageView*>(ViewTag::viewWithTag(view(), m_imgInt))) {
                ViewAnimation::Options options;
                options.durationMs = 250;
                options.curve = ViewAnimation::Curve::Linear;
                ViewAnimation::animateRotation(icon, m_spinTarget, options);
            }
        }
    });
}

void OneKeyCheckViewController::resetCheck()
{
    // A press during a run does nothing.
    if (m_chain->isRunning())
        return;
    if (m_circleTimer)
        m_circleTimer->resume();
    m_showScore = 0;
    m_reCheckBtn->hide();
    m_checkProject->show();
    // The header is rebuilt before the models and the reload; the new header replaces the
    // collapsed one as the table's.
    createTableHeadView();
    initOneKeyCheckModel();
    m_tableView->reloadData();
    oneKeyCheckForNetWork();
}

int OneKeyCheckViewController::numberOfRowsInSection(TableView*, int)
{
    // The chain's count decides how many rows exist; each row reads its model from m_dataArray.
    return m_chain->rowCount();
}

TableViewCell* OneKeyCheckViewController::cellForRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    // Every request builds a new cell that shares the row's model and reports button presses to
    // this screen.
    auto* cell = new OneKeyTableViewCell;
    cell->setModel(m_dataArray.at(indexPath.row));
    cell->setDelegate(this);
    return cell;
}

std::optional<int> OneKeyCheckViewController::heightForRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    switch (indexPath.row) {
    case OneKeyCheckChain::WanRow:
        // A failed check writes its line below the title: the row makes room for it.
        return m_dataArray[indexPath.row]->_content1.isEmpty() ? OneKeyTableViewCell::OneLineHeight
                                                               : OneKeyTableViewCell::Height;
    case OneKeyCheckChain::FirmwareRow:
        // The firmware row is always one line high.
        return OneKeyTableViewCell::OneLineHeight;
    case OneKeyCheckChain::InternetRow:
        // Icon type 5 gives the one-line height; any other type gives the full height.
        return m_dataArray[indexPath.row]->_iconType == 5 ? OneKeyTableViewCell::OneLineHeight
                                                          : OneKeyTableViewCell::Height;
    default:
        return OneKeyTableViewCell::Height;
    }
}

void OneKeyCheckViewController::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    // A tapped row is scrolled to the top and its highlight cleared, both animated.
    tableView->scrollToRowAtIndexPath(indexPath, TableView::ScrollPosition::Top, true);
    tableView->deselectRowAtIndexPath(indexPath, true);
}

void OneKeyCheckViewController::selectButtonType(const QString& title)
{
    NavigationController* nav = navigationController();
    // Without a navigation controller a press does nothing.
    if (!nav)
        return;
    std::shared_ptr<BaseViewController> screen;
    // Both password rows open their screens with isOneKeyCheckLogin set; the Wi-Fi status row
    // opens the Wi-Fi screen without it.
    if (title == QStringLiteral("WiFi密码"))
        screen = ScreenFactory::make(QStringLiteral("SettingWiFiViewController"), { { "isOneKeyCheckLogin", true } });
    else if (title == QStringLiteral("路由器密码"))
        screen = ScreenFactory::make(QStringLiteral("RouterAdminAccountViewController"),
                                     { { "isOneKeyCheckLogin", true } });
    else if (title == QStringLiteral("Wi-Fi状态"))
        screen = ScreenFactory::make(QStringLiteral("SettingWiFiViewController"));
    // Any other title leaves screen empty, so nothing is pushed.
    if (screen)
        nav->pushViewController(screen, true);
}
