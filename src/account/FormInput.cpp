/*
 * Implements the shared account-form helpers: presence and length checks that feed
 * passwordProblem, and the slide of a form over the keyboard. keyboardSlide reads a frame change
 * through keyboardMove, which keeps the keyboard's last top in the caller's lastY between calls.
 * It then limits the move with moveInSight, using the edited row that editingField finds, so the
 * caller only applies the returned slide.
 */
#include "FormInput.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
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
    // toUcs4 counts code points, so a character made of two UTF-16 units counts once toward the
    // password limits.
    return text.toUcs4().size();
}

QString passwordProblem(const std::optional<QString>& pwd)
{
    if (isEmpty(pwd))
        return QStringLiteral("密码不能为空");
    // Both bounds are inclusive: 8 and 64 characters pass, 7 and 65 fail; the checks run in order
    // and the first failure is the message.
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
    // A missing or zero duration falls back to Keyboard::AnimationDuration; the value is in
    // seconds and becomes milliseconds below, 0.25 giving 250.
    if (duration == 0)
        duration = Keyboard::AnimationDuration;
    const double keyboardY = info.value(Keyboard::EndFrameKey).toRect().y();
    if (keyboardY == lastY)
        return std::nullopt;
    lastY = keyboardY;

    const QWidget* window = form->window();
    const int windowHeight = window ? window->height() : Window::screenSize().height();
    // A keyboard whose top sits exactly at the window's bottom counts as gone; any other top
    // counts as shown.
    return KeyboardMove { .shown = keyboardY != windowHeight, .durationMs = int(duration * 1000) };
}

void layoutSlidingTable(QWidget* table, const QWidget* view, double y)
{
    ViewAnimation::stop(table, "frame");
    table->setGeometry(0, int(y), view->width(), view->height());
}

double moveInSight(double wanted, double top, double bottom, double limit)
{
    const double lowest = -top; // the field's top at the area's top
    const double highest = limit - bottom; // the field's bottom on the accessory bar
    // Example: a row at rest from 400 to 450 with limit 300 gives lowest -400 and highest -150, so
    // a wanted move of -100 becomes -150, putting the row's bottom on the bar.
    if (highest < lowest)
        return lowest;
    return qBound(lowest, wanted, highest);
}

std::optional<FieldInSight> editingField(const QWidget* area, double formMove)
{
    const Keyboard* keyboard = Keyboard::existing(area);
    TextField* field = keyboard ? keyboard->firstResponder() : nullptr;
    if (!field || !area->isAncestorOf(field))
        return std::nullopt;
    const QWidget* row = field;
    // The walk stops at the first TableViewCell under area, so the whole row counts; with no cell
    // the field alone is measured.
    for (const QWidget* w = field; w && w != area; w = w->parentWidget()) {
        if (qobject_cast<const TableViewCell*>(w)) {
            row = w;
            break;
        }
    }
    // mapTo sees the current translation, so subtracting formMove gives the row's place at rest,
    // as moveInSight expects.
    const double top = row->mapTo(area, QPoint(0, 0)).y() - formMove;
    return FieldInSight { .top = top,
                          .bottom = top + row->height(),
                          .limit = double(keyboard->coveredFrom(area, field)) };
}

std::optional<Slide> keyboardSlide(const QVariant& notification, double& lastY, const QWidget* form, double move,
                                   const std::function<double()>& wanted)
{
    const std::optional<KeyboardMove> change = keyboardMove(notification, lastY, form);
    // Without a frame change the slide keeps the current move and the default duration.
    Slide slide { .move = move, .durationMs = int(Keyboard::AnimationDuration * 1000) };
    if (change) {
        slide.durationMs = change->durationMs;
        slide.move = change->shown ? wanted() : 0;
    }
    // When the keyboard goes the move stays 0 with no field check.
    if (!change || change->shown) {
        if (const std::optional<FieldInSight> field = editingField(form->parentWidget(), form->y()))
            slide.move = moveInSight(slide.move, field->top, field->bottom, field->limit);
    }
    // Nothing only when the keyboard stayed and the move is unchanged; a newly edited field that
    // is hidden still yields a slide.
    if (!change && slide.move == move)
        return std::nullopt;
    return slide;
}

} // namespace account
