/*
 * Base screen for editing one schedule rule: a table that does not scroll, with a weekday-grid row
 * over m_dateArray and a period row over m_timeModel. Both cells are handed these same shared
 * models. loadRule fills the models from the router's texts, and setUpEditor builds the navigation
 * bar and its "保存" button. While the screen is shown, Notifi_Change_Save enables saving only when
 * a day is on. parseTimeRule turns the models into m_day, m_startTime and m_endTime, so it must
 * run before those are read.
 */
#include "ScheduleRuleEditor.h"

#include "HealthyDataViewCell.h"
#include "HealthyTimeViewCell.h"
#include "ScheduleRule.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "service/NotificationNames.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Title colour of the save button while it is disabled.
const QColor kDisabledGrey(224, 224, 224);
const QColor kHeaderGrey(153, 153, 153);

// Two digits of a time part in 0..max; what is not a number reads as 0.
QString clampedPart(const QString& text, int max)
{
    // "7" → "07", "75" with max 59 → "59", "ab" → ok is false → "00".
    bool ok = false;
    const int value = std::clamp(text.toInt(&ok), 0, max);
    return QStringLiteral("%1").arg(ok ? value : 0, 2, 10, QLatin1Char('0'));
}

} // namespace

ScheduleRuleEditor::ScheduleRuleEditor()
    : m_timeModel(std::make_shared<TimeModel>())
{
    // Monday first, so index i matches mask position i in loadRule and resultSelectDay.
    for (const char* title : { "周一", "周二", "周三", "周四", "周五", "周六", "周日" }) {
        auto week = std::make_shared<WeekModel>();
        week->title = QString::fromUtf8(title);
        m_dateArray.append(week);
    }
    // A new rule starts at 00:00–00:00, not whole day, with no weekday on.
    m_timeModel->startHour = QStringLiteral("00");
    m_timeModel->startSec = QStringLiteral("00");
    m_timeModel->endHour = QStringLiteral("00");
    m_timeModel->endSec = QStringLiteral("00");
    m_timeModel->isOnDay = false;
}

ScheduleRuleEditor::~ScheduleRuleEditor()
{
    // Drops every observation by this object, including Notifi_Change_Save if the screen never
    // disappeared.
    NotificationCenter::shared().removeObserver(this);
}

void ScheduleRuleEditor::loadRule(const QString& day, const QString& start, const QString& end)
{
    // Only positions both have are set: a short mask leaves the later days as they were, and extra
    // characters are ignored.
    for (qsizetype i = 0; i < std::min<qsizetype>(day.size(), m_dateArray.size()); ++i)
        m_dateArray.at(i)->isSelect = day.at(i) == QLatin1Char('1');
    // Whole day only for exactly "0000" and "2359"; the parts still load, so turning it off shows
    // 00:00–23:59.
    m_timeModel->isOnDay = start == QStringLiteral("0000") && end == QStringLiteral("2359");
    // "0830" → "08" and "30"; "2599" → "23" and "59"; "8" → "08", and its empty mid(2) → "00".
    m_timeModel->startHour = clampedPart(start.left(2), 23);
    m_timeModel->startSec = clampedPart(start.mid(2), 59);
    m_timeModel->endHour = clampedPart(end.left(2), 23);
    m_timeModel->endSec = clampedPart(end.mid(2), 59);
    // Kept exactly as given, even when it is not seven characters; parseTimeRule later replaces it
    // with the toggles' mask.
    m_day = day;
}

void ScheduleRuleEditor::setUpEditor(const QString& title, bool editing)
{
    setTitle(title);
    createNavLeftBtnByOrangeColor();
    createNavRightByOrangeBtn(QStringLiteral("保存"));
    // Read back from the bar's custom view; if that is not a Button, m_rightBtn stays null and
    // every enable change is skipped.
    if (BarButtonItem* item = navigationItem()->rightBarButtonItem())
        m_rightBtn = qobject_cast<Button*>(item->customView());
    if (m_rightBtn) {
        // Editing an existing rule starts savable; a new rule stays grey until changeRightButton
        // sees a day on.
        m_rightBtn->setEnabled(editing);
        m_rightBtn->setTitleColor(editing ? themeOrange() : kDisabledGrey);
    }
}

void ScheduleRuleEditor::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    QWidget* root = view();
    auto* table = new TableView(TableView::Style::Plain, root);
    table->setObjectName(QStringLiteral("tableView"));
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table);
    // Without scrolling, every row must fit the view; periodRowHeight sizes the last row for that.
    table->setScrollEnabled(false);
    table->setSeparatorStyle(TableView::SeparatorStyle::None);
    table->setDataSource(this);
    table->setDelegate(this);
    m_tableView = table;
    table->reloadData();
    // The lambda captures this; the observer is removed in viewWillDisappear and in the
    // destructor.
    NotificationCenter::shared().addObserver(NotificationNames::Notifi_Change_Save, this,
                                             [this](const QVariant&) { changeRightButton(); });
}

void ScheduleRuleEditor::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    navBarByWhiteColor();
}

void ScheduleRuleEditor::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    NotificationCenter::shared().removeObserver(this, NotificationNames::Notifi_Change_Save);
}

void ScheduleRuleEditor::changeRightButton()
{
    if (!m_rightBtn)
        return;
    // Reads the toggles as they are now: any one day on enables saving, none disables it.
    const bool anyDay = ScheduleRule::resultSelectDay(m_dateArray).anyDay;
    m_rightBtn->setEnabled(anyDay);
    m_rightBtn->setTitleColor(anyDay ? themeOrange() : kDisabledGrey);
}

void ScheduleRuleEditor::parseTimeRule()
{
    // With whole day on, the result is "0000"/"2359" whatever the wheels show.
    const ScheduleRule::RuleTimes times = ScheduleRule::currentTime(*m_timeModel);
    m_startTime = times.start;
    m_endTime = times.end;
    m_day = ScheduleRule::resultSelectDay(m_dateArray).day;
}

int ScheduleRuleEditor::numberOfSections(TableView*)
{
    return 2;
}

int ScheduleRuleEditor::numberOfRowsInSection(TableView*, int)
{
    return 1;
}

TableViewCell* ScheduleRuleEditor::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    if (indexPath.section == 0) {
        HealthyDataViewCell* cell = HealthyDataViewCell::cellWithTableView(tableView);
        cell->setDateArray(m_dateArray);
        return cell;
    }
    HealthyTimeViewCell* cell = HealthyTimeViewCell::cellWithTableView(tableView);
    cell->setModel(m_timeModel);
    return cell;
}

std::optional<int> ScheduleRuleEditor::heightForRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    // Section 0 is the weekday grid; any other section gets the computed period height.
    return indexPath.section == 0 ? HealthyDataViewCell::height() : periodRowHeight();
}

int ScheduleRuleEditor::periodRowHeight()
{
    // The table does not scroll: the period row, the last, gets what the view leaves under the rows and
    // headers above it (a subclass's included), so its wheels stay inside the window.
    TableView* table = m_tableView;
    const int sections = numberOfSections(table);
    int above = 0;
    for (int section = 0; section < sections; ++section) {
        // The last section adds only its header before the break; with two sections, above =
        // header 0 + grid row + header 1.
        above += heightForHeaderInSection(table, section).value_or(0);
        if (section == sections - 1)
            break;
        for (int row = 0; row < numberOfRowsInSection(table, section); ++row)
            above += heightForRowAtIndexPath(table, { section, row }).value_or(0);
    }
    // For example, with a view 736 high, two 30-pt headers and a 200-pt grid, 736 − 260 = 476 is
    // left, before the bound below.
    const int viewHeight = Window::screenSize().height() - NavigationBar::TotalHeight;
    // Never negative, and never taller than the period cell's own height.
    return qBound(0, viewHeight - above, HealthyTimeViewCell::height());
}

std::optional<int> ScheduleRuleEditor::heightForHeaderInSection(TableView*, int)
{
    // Every section uses the same header height, which periodRowHeight sums.
    return HeaderHeight;
}

QWidget* ScheduleRuleEditor::viewForHeaderInSection(TableView*, int section)
{
    auto* header = new QWidget;
    header->resize(view()->width(), HeaderHeight);
    auto* label = new QLabel(section == 0 ? QStringLiteral("   日期设置") : QStringLiteral("   时间设置"), header);
    label->setObjectName(QStringLiteral("sectionHeader%1").arg(section));
    label->setFont(SystemFont::ofSize(14));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kHeaderGrey);
    label->setPalette(palette);
    label->setAutoFillBackground(false);
    // The label sits 30 in from the left and spans the rest of the view's width; its text also
    // starts with three spaces.
    label->setGeometry(30, 0, view()->width() - 30, HeaderHeight);
    return header;
}

void ScheduleRuleEditor::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    // Rows act through their own controls, so a tap only clears the highlight at once.
    tableView->deselectRowAtIndexPath(indexPath, true);
}
