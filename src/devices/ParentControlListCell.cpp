/*
 * Draws one device row of the parental-control list and works out whether that device may go
 * online at a given moment. setModel fills the name and tick from a rule, and allowNetWorkTime
 * then scans every rule the router sent for the row's MAC and sets the state text. A selection in
 * edit mode flips the row's own copy of isDele and reports it to the delegate. The time test reads
 * the moment in the router's zone, checks the weekday mask first, and then checks the start and
 * end minutes.
 */
#include "ParentControlListCell.h"

#include "platform/Clock.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <QLabel>
#include <QTimeZone>

namespace {

QTimeZone routerZone()
{
    const QTimeZone zone(QByteArrayLiteral("Asia/Shanghai"));
    // Without zone data the fixed offset is still right: no daylight saving there.
    return zone.isValid() ? zone : QTimeZone(8 * 3600);
}

// Minutes of the day of an "HHMM" text; nothing for any other shape.
std::optional<int> minutesOf(const QString& time)
{
    // Example: "0830" gives 8 * 60 + 30 = 510. "830" fails the size check and "08:30" fails the
    // digit check, so neither reaches toInt.
    if (time.size() != 4)
        return std::nullopt;
    for (const QChar c : time) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    return time.left(2).toInt() * 60 + time.right(2).toInt();
}

} // namespace

ParentControlListCell::ParentControlListCell(QWidget* parent)
    : TableViewCell(Style::Default, ReuseIdentifier, parent)
{
    // The base label stays hidden because the two labels below are placed by hand in
    // layoutSubviews.
    textLabel()->hide();
    m_title = new QLabel(contentView());
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(SystemFont::ofSize(15));
    m_content = new QLabel(contentView());
    m_content->setObjectName(QStringLiteral("content"));
    m_content->setTextFormat(Qt::PlainText);
    m_content->setFont(SystemFont::ofSize(12));
    QPalette grey = m_content->palette();
    grey.setColor(QPalette::WindowText, QColor(145, 145, 145));
    m_content->setPalette(grey);
}

ParentControlListCell* ParentControlListCell::cellWithTableView(TableView* tableView)
{
    if (auto* cell = qobject_cast<ParentControlListCell*>(tableView->dequeueReusableCell(ReuseIdentifier)))
        return cell;
    return new ParentControlListCell;
}

void ParentControlListCell::setModel(const ParentLockListModel& model)
{
    m_model = model;
    const QString name = model.DeviceRename.text();
    // With no name from the router or the phone, the row falls back to the MAC.
    m_title->setText(name.isEmpty() ? model.mac.text() : name);
    setTicked(model.isDele);
}

void ParentControlListCell::setIsEditType(bool edit)
{
    m_isEditType = edit;
    setEditing(edit);
    layoutSubviews();
}

void ParentControlListCell::allowNetWorkTime(const QList<ParentLockListModel>& rules)
{
    bool blocked = false;
    for (const ParentLockListModel& rule : rules) {
        // One blocking rule for this MAC is enough to block the device. Rules for other MACs are
        // skipped, and with no matching rule the row reads as allowed.
        if (rule.mac.text() == m_model.mac.text() && !crruentTimeByAllowLinkNet(rule)) {
            blocked = true;
            break;
        }
    }
    m_content->setText(blocked ? Blocked : Allowed);
}

bool ParentControlListCell::crruentTimeByAllowLinkNet(const ParentLockListModel& rule)
{
    return allowsAt(rule, Clock::now());
}

bool ParentControlListCell::allowsAt(const ParentLockListModel& rule, const QDateTime& moment)
{
    // One reading gives the day, hour and minute together, so they cannot straddle a minute or a day.
    const QDateTime there = moment.toTimeZone(routerZone());
    const int day = there.date().dayOfWeek(); // 1 Monday .. 7 Sunday
    const QString mask = rule.Day.text();
    // A weekday beyond the mask, or any character other than '1' at its place, means the rule does
    // not apply today, so the device is allowed. Example: mask "1111110" on a Sunday (day 7) reads
    // '0' and returns true.
    if (day < 1 || day > mask.size() || mask.at(day - 1) != QLatin1Char('1'))
        return true;
    const std::optional<int> start = minutesOf(rule.StartTime.text());
    const std::optional<int> end = minutesOf(rule.EndTime.text());
    // Times that cannot be read also leave the device allowed.
    if (!start || !end)
        return true;
    const int now = there.time().hour() * 60 + there.time().minute();
    // The window is half-open. With 08:00~11:30 (480 to 690), 11:29 is blocked and 11:30 is
    // allowed. A start at or after the end matches no minute, so such a rule never blocks.
    return !(*start <= now && now < *end);
}

void ParentControlListCell::setSelected(bool selected, bool animated)
{
    TableViewCell::setSelected(selected, animated);
    // Only a selection made in edit mode toggles the mark. Deselection and taps in normal mode
    // leave isDele as it is.
    if (!selected || !m_isEditType)
        return;
    m_model.isDele = !m_model.isDele;
    setTicked(m_model.isDele);
    if (ParentControlDelegate* delegate = m_delegate.get())
        delegate->changeParentLockEnergy(m_model);
}

void ParentControlListCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    if (!m_title)
        return;
    const int w = Window::screenSize().width();
    // Example on a 320-wide screen: left is int(15.0) = 15 normally and int(55.0) = 55 in edit
    // mode, which leaves room for the check image.
    const int left = int(w * (m_isEditType ? 0.171875 : 0.046875));
    m_title->setGeometry(left, 7, w - left - 15, 21);
    m_content->setGeometry(left, 29, w - left - 15, 16);
}
