/*
 * Draws the editor's weekday check grid and keeps its buttons in step with the shared WeekModel
 * flags. loadDateView discards any earlier buttons and builds a "每天" button, a separator and one
 * button per model. layoutButtons places them in four columns, and runs again on each resize. A
 * tap goes through tapped, which writes isSelect into the models the editor also holds. It then
 * recomputes the "每天" state from everyDayOn and posts the save-changed notification.
 */
#include "HealthyDateView.h"

#include "ScheduleCheckButton.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/ViewTag.h"
#include "platform/ui/Window.h"
#include "service/NotificationNames.h"

#include <algorithm>

namespace {

constexpr int kColumns = 4;

} // namespace

HealthyDateView::HealthyDateView(QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
}

void HealthyDateView::loadDateView(const QList<std::shared_ptr<WeekModel>>& array)
{
    m_array = array;
    // Deleting the old widgets first lets a second call rebuild without stacking buttons. On the
    // first call the pointers are null and the list is empty, so nothing is deleted.
    delete m_everyDay;
    qDeleteAll(m_days);
    m_days.clear();
    delete m_separator;

    m_everyDay = new ScheduleCheckButton(QStringLiteral("每天"), this);
    m_everyDay->setObjectName(QStringLiteral("dayButtonAll"));
    ViewTag::setTag(m_everyDay, EveryDayTag);
    // An empty list counts as every day on.
    m_everyDay->setSelected(everyDayOn());
    connect(m_everyDay, &QAbstractButton::clicked, this, [this] { tapped(m_everyDay); });

    m_separator = new QWidget(this);
    m_separator->setObjectName(QStringLiteral("separator"));
    m_separator->setAutoFillBackground(true);
    QPalette line = m_separator->palette();
    line.setColor(QPalette::Window, QColor(224, 224, 224));
    m_separator->setPalette(line);

    for (int i = 0; i < m_array.size(); ++i) {
        const std::shared_ptr<WeekModel>& model = m_array.at(i);
        auto* button = new ScheduleCheckButton(model ? model->title : QString(), this);
        button->setObjectName(QStringLiteral("dayButton%1").arg(i));
        ViewTag::setTag(button, i);
        button->setSelected(model && model->isSelect);
        connect(button, &QAbstractButton::clicked, this, [this, button] { tapped(button); });
        m_days.append(button);
    }
    layoutButtons();
    m_everyDay->show();
    m_separator->show();
    for (ScheduleCheckButton* button : std::as_const(m_days))
        button->show();
}

void HealthyDateView::tapped(ScheduleCheckButton* button)
{
    // The new state is the flip of the button's state, not the model's, so the two must agree;
    // loadDateView sets them up that way.
    const bool selected = !button->isSelected();
    button->setSelected(selected);
    if (button == m_everyDay) {
        // Tapping "每天" sets every day button, and every non-null model, to the same new state,
        // whether on or off.
        for (int i = 0; i < m_days.size(); ++i) {
            m_days.at(i)->setSelected(selected);
            if (const std::shared_ptr<WeekModel>& model = m_array.at(i))
                model->isSelect = selected;
        }
    } else {
        // m_days is built in the same order as m_array, so a button's index is its model's index.
        // value() gives null for an index it lacks, and then nothing is written.
        const int index = int(m_days.indexOf(button));
        if (const std::shared_ptr<WeekModel>& model = m_array.value(index))
            model->isSelect = selected;
        // Example: with six of seven days on, turning the seventh on makes everyDayOn true and
        // selects "每天". Turning any day off deselects it again.
        m_everyDay->setSelected(everyDayOn());
    }
    NotificationCenter::shared().post(NotificationNames::Notifi_Change_Save);
}

bool HealthyDateView::everyDayOn() const
{
    // std::all_of is true for an empty list, and a null model counts as off.
    return std::all_of(m_array.cbegin(), m_array.cend(),
                       [](const std::shared_ptr<WeekModel>& model) { return model && model->isSelect; });
}

void HealthyDateView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutButtons();
}

void HealthyDateView::layoutButtons()
{
    // Resize events can arrive before the first loadDateView, when there are no buttons to place.
    if (!m_everyDay)
        return;
    const int w = width() / kColumns;
    const int h = ScheduleCheckButton::itemHeight();
    m_everyDay->setGeometry(0, 0, w, h);
    m_separator->setGeometry(10, h, Window::screenSize().width() - 20, 1);
    for (int i = 0; i < m_days.size(); ++i)
        m_days.at(i)->setGeometry(i % kColumns * w, i / kColumns * h + h, w, h);
    // The one-point separator lies on the top edge of the first day row, which also starts at y =
    // h. Raising it keeps the day buttons from covering it.
    m_separator->raise();
}
