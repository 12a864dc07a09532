#include "FormInput.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "service/util/StaticTool.h"

#include <QRect>
#include <QVariant>
#include <QWidget>

namespace account {

std::optional<QString> present(const QString& text)
{
    return text.isNull() ? std::nullopt : std::optional<QString>(text);
}

bool isEmpty(const std::optional<QString>& text)
{
    return !text || text->isEmpty();
}

qsizetype characters(const QString& text)
{
    return text.toUcs4().size();
}

QString passwordProblem(const std::optional<QString>& pwd)
{
    if (isEmpty(pwd))
        return QStringLiteral("密码不能为空");
    if (characters(*pwd) < MinPasswordLength || characters(*pwd) > MaxPasswordLength)
        return QStringLiteral("密码长度为8-64个字符");
    if (!StaticTool::validateWIFIMsg(pwd))
        return QStringLiteral("密码中含有非法字符");
    return {};
}

std::optional<KeyboardMove> keyboardMove(const QVariant& notification, double& lastY, const QWidget* form)
{
    const QVariantMap info = notification.toMap();
    double duration = info.value(Keyboard::DurationKey).toDouble();
    if (duration == 0)
        duration = Keyboard::AnimationDuration;
    const double keyboardY = info.value(Keyboard::EndFrameKey).toRect().y();
    if (keyboardY == lastY)
        return std::nullopt;
    lastY = keyboardY;

    const QWidget* window = form->window();
    const int windowHeight = window ? window->height() : Window::screenSize().height();
    return KeyboardMove { .shown = keyboardY != windowHeight, .durationMs = int(duration * 1000) };
}

void layoutSlidingTable(QWidget* table, const QWidget* view, double y)
{
    ViewAnimation::stop(table, "frame");
    table->setGeometry(0, int(y), view->width(), view->height());
}

} // namespace account
