/*
 * Builds and switches the navigation-bar buttons that the parental-control main screen and the
 * per-device rule screen both use. The constructor puts a back button in the left item and a
 * container in the right item; the container holds "编辑" and the rightmost button, and each click
 * is wired to the screen. changeButtonStats and restore then move the bar between edit and normal
 * mode. Each time, the container is resized so that its right edge stays put. The two static
 * helpers put the rules chosen for deletion in order and join their numbers for the delete
 * request.
 */
#include "ParentEditBar.h"

#include "ScheduleRule.h"
#include "app/BaseViewController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SystemFont.h"

#include <QCollator>

namespace {

const QString kBackImage = QStringLiteral("nav_back_orange");
const QColor kDisabledGrey(224, 224, 224);

Button* barButton(QWidget* parent, const QString& name, int width, const QString& title)
{
    auto* button = new Button(parent);
    button->setObjectName(name);
    button->resize(width, 30);
    button->setText(title);
    button->setTitleColor(BaseViewController::themeOrange());
    button->setFont(SystemFont::ofSize(14));
    return button;
}

} // namespace

ParentEditBar::ParentEditBar(BaseViewController* screen, int sideWidth, std::function<void()> edit)
    : m_sideWidth(sideWidth)
{
    auto* left = barButton(nullptr, QStringLiteral("navLeftButton"), 30, QString());
    left->setContentAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    left->setImageNamed(kBackImage);
    // The click goes to the screen's back(). Both screens override back() so that in edit mode it
    // cancels the edit instead of leaving.
    QObject::connect(left, &Button::clicked, screen, [screen, left] { screen->back(left); });
    screen->navigationItem()->setLeftBarButtonItem(std::make_unique<BarButtonItem>(left));
    m_leftBtn = left;

    // "编辑" left of the rightmost button, both in one bar item.
    auto* side = new QWidget;
    side->setObjectName(QStringLiteral("navRightButtons"));
    // The container starts as two equal buttons of sideWidth each. setRightWidth later changes
    // only the right button's share.
    side->resize(2 * sideWidth, 30);
    m_side = side;
    m_editBtn = barButton(side, QStringLiteral("editBtn"), sideWidth, QStringLiteral("编辑"));
    // The edit function is moved into the lambda, so the bar itself does not keep a copy of it.
    QObject::connect(m_editBtn, &Button::clicked, screen, [edit = std::move(edit)] { edit(); });
    m_rightBtn = barButton(side, QStringLiteral("navRightButton"), sideWidth, QStringLiteral("添加"));
    m_rightBtn->move(sideWidth, 0);
    Button* right = m_rightBtn;
    // The screen decides what the rightmost button does: it adds a rule in normal mode and deletes
    // the marked rules in edit mode.
    QObject::connect(right, &Button::clicked, screen, [screen, right] { screen->afterConfigurationFinished(right); });
    screen->navigationItem()->setRightBarButtonItem(std::make_unique<BarButtonItem>(side));
}

void ParentEditBar::changeButtonStats(int marked)
{
    if (marked > 0) {
        m_rightBtn->setText(QStringLiteral("删除(%1)").arg(marked));
        m_rightBtn->setTitleColor(BaseViewController::themeOrange());
        m_rightBtn->setEnabled(true);
        setRightWidth(MarkedDeleteWidth);
    } else {
        m_rightBtn->setText(QStringLiteral("删除"));
        m_rightBtn->setTitleColor(kDisabledGrey);
        m_rightBtn->setEnabled(false);
        setRightWidth(DeleteWidth);
    }
    // The back image is cleared so that the left button shows only the "取消" text.
    m_leftBtn->setImageNamed(QString());
    m_leftBtn->setText(QStringLiteral("取消"));
    m_editBtn->hide();
}

void ParentEditBar::restore()
{
    m_rightBtn->setText(QStringLiteral("添加"));
    m_rightBtn->setTitleColor(BaseViewController::themeOrange());
    m_rightBtn->setEnabled(true);
    m_leftBtn->setImageNamed(kBackImage);
    m_leftBtn->setText(QString());
    m_editBtn->show();
    setRightWidth(DeleteWidth);
}

void ParentEditBar::setRightWidth(int width)
{
    // The bar keeps the item's right edge where it was.
    const int oldWidth = m_side->width();
    const int newWidth = m_sideWidth + width;
    m_rightBtn->resize(width, 30);
    // Example: with sideWidth 40, an old width of 80 and a new width of 40 + 60 = 100, x moves
    // left by 20, so x + width stays the same.
    m_side->setGeometry(m_side->x() + oldWidth - newWidth, m_side->y(), newWidth, 30);
}

QList<ParentLockListModel> ParentEditBar::highestFirst(QList<ParentLockListModel> rules)
{
    QCollator collator;
    // Numeric mode compares digit runs by value. "> 0" in the comparator gives descending order,
    // and stable_sort keeps rules with equal Num in the order they arrived.
    collator.setNumericMode(true);
    std::stable_sort(rules.begin(), rules.end(),
                     [&collator](const ParentLockListModel& a, const ParentLockListModel& b) {
                         return collator.compare(a.Num.text(), b.Num.text()) > 0;
                     });
    return rules;
}

QString ParentEditBar::deleDeviceNum(const QList<ParentLockListModel>& rules)
{
    QList<ReplyValue> numbers;
    for (const ParentLockListModel& rule : rules)
        numbers.append(rule.Num);
    // ScheduleRule::deleDeviceNum decides how the numbers are joined.
    return ScheduleRule::deleDeviceNum(numbers);
}
