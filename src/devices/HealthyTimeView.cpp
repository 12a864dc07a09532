/*
 * Builds the rule editors' period picker. The hour and minute texts come from a bundled JSON list.
 * A whole-day check button, two labels, two two-wheel pickers and a translucent cover are laid out
 * from the screen's size, squeezed into the view's own height when that is lower. The view is data
 * source and delegate of both pickers. selectRow attaches the shared TimeModel and moves the
 * wheels to its values; from then on, wheel turns and the whole-day button write their texts into
 * that same model.
 */
#include "HealthyTimeView.h"

#include "DevicesResources.h"
#include "ScheduleCheckButton.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/Window.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

namespace {

const QString kTimeList = QStringLiteral(":/data/Time.json");

QStringList texts(const QJsonValue& value)
{
    QStringList list;
    const QJsonArray array = value.toArray();
    for (const QJsonValue& entry : array)
        list.append(entry.toString());
    return list;
}

// A model text as a wheel row: its integer value, 0 when it has none. The picker clamps the rest.
int rowOf(const QString& text)
{
    bool ok = false;
    // Trimmed, so " 7" still parses; "08" gives row 8 and "xx" gives 0.
    const int row = text.trimmed().toInt(&ok);
    return ok ? row : 0;
}

QWidget* filledView(const QColor& colour, QWidget* parent)
{
    auto* view = new QWidget(parent);
    view->setAutoFillBackground(true);
    QPalette colours = view->palette();
    colours.setColor(QPalette::Window, colour);
    view->setPalette(colours);
    return view;
}

} // namespace

HealthyTimeView::HealthyTimeView(QWidget* parent)
    : QWidget(parent)
{
    DevicesResources::init();
    loadTimeList();
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);

    m_wholeDay = new ScheduleCheckButton(QStringLiteral("全天"), this);
    m_wholeDay->setObjectName(QStringLiteral("wholeDayButton"));
    connect(m_wholeDay, &QAbstractButton::clicked, this, [this] { wholeDayTapped(); });

    m_separator = filledView(QColor(224, 224, 224), this);
    m_separator->setObjectName(QStringLiteral("separator"));

    auto label = [this](const QString& text, const QString& name) {
        auto* view = new QLabel(text, this);
        view->setObjectName(name);
        view->setAlignment(Qt::AlignCenter);
        view->setFont(SystemFont::ofSize(15));
        return view;
    };
    m_startLabel = label(QStringLiteral("开始时间"), QStringLiteral("startLabel"));
    m_endLabel = label(QStringLiteral("结束时间"), QStringLiteral("endLabel"));

    auto picker = [this](const QString& name) {
        auto* view = new PickerView(this);
        view->setObjectName(name);
        view->setDataSource(this);
        view->setDelegate(this);
        return view;
    };
    m_startPicker = picker(QStringLiteral("startPicker"));
    m_endPicker = picker(QStringLiteral("endPicker"));

    // 0.7 of 255 rounds to alpha 179, so the wheels stay partly visible through the cover.
    m_cover = filledView(QColor(245, 245, 245, qRound(0.7 * 255)), this);
    m_cover->setObjectName(QStringLiteral("cover"));
    m_cover->raise();
    m_cover->hide();
    // Lays out at once with the current size; resizeEvent redoes it whenever the size changes.
    layoutViews();
}

void HealthyTimeView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutViews();
}

void HealthyTimeView::layoutViews()
{
    const QSize screen = Window::screenSize();
    const int w = screen.width();
    const int h = ScheduleCheckButton::itemHeight();
    int labelY = int(screen.height() * 0.1056);
    int pickerHeight = int(screen.height() * 0.375);
    // Lower than the full layout: first the room above the labels goes, then the wheels' bottom.
    const int room = height();
    // Example with H = 667 and h = 30: L = 70 and P = 250, so the layout needs 341. A view 300
    // high moves the labels to min(70, 39) = 39 and cuts the wheels to 300 − 39 − 21 = 240. The
    // cover then starts at y = 31 and is 269 high.
    if (labelY + LabelHeight + pickerHeight > room) {
        labelY = qMin(labelY, h + 1 + LabelGap);
        // qBound keeps the wheels at zero height or more when even the raised labels do not fit,
        // and never above the full P.
        pickerHeight = qBound(0, room - labelY - LabelHeight, pickerHeight);
    }
    const int pickerY = labelY + LabelHeight;

    m_wholeDay->setGeometry(0, 0, w / 4, h);
    m_separator->setGeometry(10, h, w - 20, 1);
    m_startLabel->setGeometry(0, labelY, w / 2, LabelHeight);
    // w − w / 2 gives the right half the odd pixel of an odd width, so the two halves together
    // span the whole width.
    m_endLabel->setGeometry(w / 2, labelY, w - w / 2, LabelHeight);
    m_startPicker->setGeometry(0, pickerY, w / 2, pickerHeight);
    m_endPicker->setGeometry(w / 2, pickerY, w - w / 2, pickerHeight);
    // Down to the wheels' bottom: no row stays uncovered while the whole day holds.
    m_cover->setGeometry(0, h + 1, w, pickerY + pickerHeight - (h + 1));
}

void HealthyTimeView::loadTimeList()
{
    QFile file(kTimeList);
    // Without the file both lists stay empty and the wheels have no rows. Invalid JSON gives the
    // same result through an empty object.
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "HealthyTimeView: no time list at" << kTimeList;
        return;
    }
    const QJsonObject list = QJsonDocument::fromJson(file.readAll()).object();
    m_hours = texts(list.value(QStringLiteral("huor")));
    m_minutes = texts(list.value(QStringLiteral("minutes")));
}

const QStringList& HealthyTimeView::rows(int component) const
{
    return component == Hour ? m_hours : m_minutes;
}

void HealthyTimeView::selectRow(std::shared_ptr<TimeModel> model)
{
    m_model = std::move(model);
    // A null model only detaches: the wheels and the whole-day state keep what they showed, and
    // later turns write nowhere.
    if (!m_model)
        return;
    // Sets the button and cover from the model first; writing isOnDay back into the model leaves
    // it unchanged.
    changeEditStatus(m_model->isOnDay);
    m_startPicker->selectRow(rowOf(m_model->startHour), Hour, true);
    m_startPicker->selectRow(rowOf(m_model->startSec), Minute, true);
    m_endPicker->selectRow(rowOf(m_model->endHour), Hour, true);
    m_endPicker->selectRow(rowOf(m_model->endSec), Minute, true);
}

void HealthyTimeView::changeEditStatus(bool wholeDay)
{
    m_wholeDay->setSelected(wholeDay);
    if (m_model)
        m_model->isOnDay = wholeDay;
    m_cover->setVisible(wholeDay);
    m_startPicker->setEnabled(!wholeDay);
    m_endPicker->setEnabled(!wholeDay);
}

void HealthyTimeView::wholeDayTapped()
{
    const bool wholeDay = !m_wholeDay->isSelected();
    changeEditStatus(wholeDay);
    // Turning whole day off leaves the wheels and the model's times where they were.
    if (!wholeDay)
        return;
    m_startPicker->selectRow(0, Hour, true);
    m_startPicker->selectRow(0, Minute, true);
    m_endPicker->selectRow(int(m_hours.size()) - 1, Hour, true);
    m_endPicker->selectRow(int(m_minutes.size()) - 1, Minute, true);
    // The model gets fixed texts rather than the list's first and last rows, so whole day means
    // 00:00 to 23:59 whatever the list holds.
    if (m_model) {
        m_model->startHour = QStringLiteral("00");
        m_model->startSec = QStringLiteral("00");
        m_model->endHour = QStringLiteral("23");
        m_model->endSec = QStringLiteral("59");
    }
}

int HealthyTimeView::numberOfComponents(PickerView*)
{
    return 2;
}

int HealthyTimeView::numberOfRowsInComponent(PickerView*, int component)
{
    return int(rows(component).size());
}

QString HealthyTimeView::titleForRow(PickerView*, int row, int component)
{
    return rows(component).value(row);
}

int HealthyTimeView::widthForComponent(PickerView*, int)
{
    return ComponentWidth;
}

void HealthyTimeView::didSelectRow(PickerView* picker, int row, int component)
{
    if (!m_model)
        return;
    // A row past the list's end writes an empty text; turns of any other picker are ignored.
    const QString text = rows(component).value(row);
    if (picker == m_startPicker)
        (component == Hour ? m_model->startHour : m_model->startSec) = text;
    else if (picker == m_endPicker)
        (component == Hour ? m_model->endHour : m_model->endSec) = text;
}
