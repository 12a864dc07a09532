/*
 * Builds the switch row and reacts to its flips. setModel fills the labels and the switch without
 * firing a flip, then lays the row out again; layoutSubviews places the three views from the
 * screen width and from the model's title and isHidden. A tap reaches switchChanged. Ordinary rows
 * store the position and tell the delegate. The energy-saving row either sets the switch back,
 * applies "off" at once, or asks first; a confirmed "on" comes back through alertView. Both
 * applied paths end in changeHealthSwitch, which writes the shared router state and posts the
 * notification.
 */
#include "SwitchTableViewCell.h"

#include "app/BaseViewController.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "service/NotificationNames.h"
#include "service/records/AppState.h"

#include <QLabel>

namespace {

// Frames of the row as laid out before any refit.
constexpr int kTitleY = 10;
constexpr int kTitleHeight = 21;
constexpr int kContentY = 33;
constexpr int kContentHeight = 18;
constexpr int kSwitchY = 15;
constexpr QSize kSwitchSize { 51, 31 };
// One shift for both directions: the title's y goes from 10 to 5, while content and switch move
// from 33 to 38 and from 15 to 20.
constexpr int kRefit = 5;
constexpr int kRightEdgeMargin = 10;

} // namespace

SwitchTableViewCell::SwitchTableViewCell(QWidget* parent)
    : TableViewCell(Style::Default, ReuseIdentifier, parent)
{
    // Tapping the row gives no selection highlight; only the switch reacts.
    setSelectionStyle(SelectionStyle::None);
    QWidget* view = contentView();

    m_title = new QLabel(view);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(SystemFont::ofSize(16));

    m_content = new QLabel(view);
    m_content->setObjectName(QStringLiteral("content"));
    m_content->setTextFormat(Qt::PlainText);
    m_content->setFont(SystemFont::ofSize(12));
    // With word wrap and top alignment, the twice-as-high energy-saving frame shows a second line
    // of text.
    m_content->setWordWrap(true);
    m_content->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette grey = m_content->palette();
    grey.setColor(QPalette::WindowText, QColor(153, 153, 153));
    m_content->setPalette(grey);
    // Stays hidden until setModel shows it for one of the two refitted titles.
    m_content->hide();

    m_swithBtn = new Switch(view);
    m_swithBtn->setObjectName(QStringLiteral("swithBtn"));
    m_swithBtn->setOnTintColor(BaseViewController::themeOrange());
    // Taps only: setOn() is silent, so configuring the row never counts as a flip.
    connect(m_swithBtn, &Switch::valueChanged, this, &SwitchTableViewCell::switchChanged);
    // With no model yet, the frames are the unrefitted ones: content is 18 high and the switch is
    // at y 15.
    layoutSubviews();
}

SwitchTableViewCell* SwitchTableViewCell::cellWithTableView(TableView* tableView)
{
    // A pooled cell of another class fails the cast and gives null, so a fresh cell is built
    // instead.
    if (auto* cell = qobject_cast<SwitchTableViewCell*>(tableView->dequeueReusableCell(ReuseIdentifier)))
        return cell;
    return new SwitchTableViewCell;
}

void SwitchTableViewCell::setModel(std::shared_ptr<SwitchModel> model)
{
    m_model = std::move(model);
    // On a null model the views keep the previous model's texts and switch position; only the
    // stored model is cleared.
    if (!m_model)
        return;
    m_title->setText(m_model->title);
    m_swithBtn->setOn(m_model->isOpen);
    m_content->setText(m_model->content);
    // Other rows keep the content text but do not show it.
    m_content->setVisible(refitted());
    m_swithBtn->setHidden(m_model->isHidden);
    // The shift, the content height and the content width all depend on the new title and
    // isHidden.
    layoutSubviews();
}

bool SwitchTableViewCell::refitted() const
{
    return m_model && (m_model->title == ParentControlTitle || m_model->title == EnergySavingTitle);
}

void SwitchTableViewCell::switchChanged(bool on)
{
    if (!m_model)
        return;
    // Every title except "健康节能" only stores the position and tells the delegate.
    if (m_model->title != EnergySavingTitle) {
        m_model->isOpen = on;
        if (SwitchTableViewDelegate* delegate = m_delegate.get())
            delegate->changeSwitchBtn();
        return;
    }
    if (!AppState::shared().routerStatus.isSuportCross) {
        // Nothing changes on such a router, so the switch must not show a change either.
        m_swithBtn->setOn(m_model->isOpen);
        return;
    }
    // Switching off needs no question and is applied at once.
    if (!on) {
        changeHealthSwitch(false);
        return;
    }
    auto* alert = new AlertView(QStringLiteral("提示"), QStringLiteral("开启健康节能后穿墙模式功能将关闭,是否确认开启"),
                                this, QStringLiteral("取消"), { QStringLiteral("确定") });
    // The position asked for: a reload while the alert is open sets the switch back to the model's.
    alert->setContext(true);
    alert->show();
}

void SwitchTableViewCell::alertView(AlertView* alertView, int buttonIndex)
{
    if (buttonIndex == alertView->cancelButtonIndex()) {
        // Cancel only turns the switch back off. The model, the delegate and the router state are
        // left as they were.
        m_swithBtn->setOn(false);
        return;
    }
    // Any other button applies the position stored in the alert's context, which is true.
    changeHealthSwitch(alertView->context().toBool());
}

void SwitchTableViewCell::changeHealthSwitch(bool energySaving)
{
    if (!m_model)
        return;
    // The switch is set before the model so that it matches the applied mode even after a reload.
    m_swithBtn->setOn(energySaving);
    m_model->isOpen = energySaving;
    if (SwitchTableViewDelegate* delegate = m_delegate.get())
        delegate->changeSwitchBtn();
    // Energy saving on means signal enhancement off.
    AppState::shared().routerStatus.routerCrossOpen = energySaving ? QStringLiteral("OFF") : QStringLiteral("ON");
    // Posted after routerCrossOpen is written, so observers read the new mode.
    NotificationCenter::shared().post(NotificationNames::changeCross);
}

void SwitchTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // The switch heads a list that may be in edit mode, but is never a row to mark.
    if (isEditing())
        tickView()->hide();
    // Called by the base class before this one's views exist.
    if (!m_title || !m_content || !m_swithBtn)
        return;
    // Example with W = 375 on the energy-saving row: title (Margin, 5, 275, 21), content (Margin,
    // 38, 275, 36), switch (309, 20, 51, 31).
    const int w = Window::screenSize().width();
    const int shift = refitted() ? kRefit : 0;
    const bool twiceAsHigh = m_model && m_model->title == EnergySavingTitle;
    const bool switchHidden = m_model && m_model->isHidden;
    const int x = TableViewCell::Margin;
    m_title->setGeometry(x, kTitleY - shift, w - 100, kTitleHeight);
    // A hidden switch leaves its column to the content, which then ends 10 pt before the right
    // edge.
    const int contentWidth = switchHidden ? w - kRightEdgeMargin - x : w - 100;
    m_content->setGeometry(x, kContentY + shift, contentWidth, twiceAsHigh ? 2 * kContentHeight : kContentHeight);
    m_swithBtn->setGeometry(w - 66, kSwitchY + shift, kSwitchSize.width(), kSwitchSize.height());
}
