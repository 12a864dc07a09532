/*
 * Builds the sign-in footer's four buttons, places them by their titles on every resize, and
 * passes each click to the delegate together with the pressed button. addAllViews creates and
 * styles them and lays them out once; later passes find the direct-child Buttons again and match
 * their text, so a button whose title changes keeps its old frame.
 */
#include "LoginFooterView.h"

#include "platform/ui/Button.h"
#include "platform/ui/SystemFont.h"

namespace {

const QString kLogin = QStringLiteral("登录");
const QString kRegister = QStringLiteral("注册");
const QString kReset = QStringLiteral("忘记密码？");
const QString kLocal = QStringLiteral("本地管理");

} // namespace

LoginFooterView::LoginFooterView(QWidget* parent)
    : QWidget(parent)
{
    addAllViews();
}

void LoginFooterView::addAllViews()
{
    const QColor orange(255, 138, 1);

    Button* login = addButton(kLogin, &LoginFooterView::goLogin);
    login->setBackgroundColor(orange);
    login->setTitleColor(Qt::white);
    login->setCornerRadius(20);
    login->setFont(SystemFont::ofSize(15));

    Button* signUp = addButton(kRegister, &LoginFooterView::goRegister);
    signUp->setBackgroundColor(Qt::white);
    signUp->setTitleColor(orange);
    signUp->setBorderWidth(1);
    signUp->setBorderColor(QColor(224, 224, 224));
    signUp->setCornerRadius(20);
    signUp->setFont(SystemFont::ofSize(15));

    initButton(kReset, &LoginFooterView::goReset);
    initButton(kLocal, &LoginFooterView::goLocal);
    // The first layout sets frames before any resize event arrives.
    layoutSubviews();
}

Button* LoginFooterView::addButton(const QString& title, void (LoginFooterView::*action)(Button*))
{
    auto* button = new Button(this);
    button->setText(title);
    // The lambda keeps the member pointer, so each button calls its own go… method with itself as
    // sender; the connection ends when the footer is destroyed.
    connect(button, &Button::clicked, this, [this, button, action] { (this->*action)(button); });
    return button;
}

Button* LoginFooterView::initButton(const QString& title, void (LoginFooterView::*action)(Button*))
{
    Button* button = addButton(title, action);
    button->setTitleColor(QColor(155, 155, 155));
    button->setHighlightedTitleColor(QColor(205, 205, 205));
    button->setFont(SystemFont::ofSize(12));
    return button;
}

Button* LoginFooterView::buttonWithTitle(const QString& title) const
{
    // Only direct children are searched, and with repeated titles the first one found is returned.
    for (Button* button : findChildren<Button*>(Qt::FindDirectChildrenOnly)) {
        if (button->text() == title)
            return button;
    }
    return nullptr;
}

void LoginFooterView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void LoginFooterView::layoutSubviews()
{
    const int w = width();
    // Frames depend only on the width: at 375, "登录" gets (30, 40, 315, 40) and "本地管理" starts at x
    // 275.
    for (Button* button : findChildren<Button*>(Qt::FindDirectChildrenOnly)) {
        const QString title = button->text();
        if (title == kLogin)
            button->setGeometry(30, 40, w - 60, 40);
        else if (title == kRegister)
            button->setGeometry(30, 95, w - 60, 40);
        else if (title == kReset)
            button->setGeometry(25, 145, 80, 15);
        else if (title == kLocal)
            button->setGeometry(w - 100, 145, 80, 15);
    }
}

void LoginFooterView::goLogin(Button* sender)
{
    // When the delegate gives null the click is dropped; the other three handlers do the same.
    if (LoginFooterViewDelegate* delegate = m_delegate.get())
        delegate->loginFooterViewLoginClicked(this, sender);
}

void LoginFooterView::goRegister(Button* sender)
{
    if (LoginFooterViewDelegate* delegate = m_delegate.get())
        delegate->loginFooterViewRegisterClicked(this, sender);
}

void LoginFooterView::goReset(Button* sender)
{
    if (LoginFooterViewDelegate* delegate = m_delegate.get())
        delegate->loginFooterViewResetClicked(this, sender);
}

void LoginFooterView::goLocal(Button* sender)
{
    if (LoginFooterViewDelegate* delegate = m_delegate.get())
        delegate->loginFooterViewLocalClicked(this, sender);
}
