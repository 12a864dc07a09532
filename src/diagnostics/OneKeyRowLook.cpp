/*
 * Paints the two views of a one-key check row from its type: forType builds a fresh OneKeyRowLook
 * from one switch on each call, and apply reads it and sets the button's title, colour, border,
 * enabled state, frame, alignment and picture, then the icon's picture. A type that forType
 * rejects leaves both views untouched, so the row keeps whatever looks it had.
 */
#include "OneKeyRowLook.h"

#include "DesignScale.h"
#include "app/rows/OneKeyCheckModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewFrame.h"

namespace {

const QString kIconOrange = QStringLiteral("icon_checking_orange");
const QString kIconGreen = QStringLiteral("icon_checking_green");
const QString kSelectOn = QStringLiteral("AvoidStea_SelectOn");

QColor orange()
{
    return QColor::fromRgba(OneKeyCheckColor::Orange);
}
QColor gray()
{
    return QColor::fromRgba(OneKeyCheckColor::Gray);
}

} // namespace

std::optional<OneKeyRowLook> OneKeyRowLook::forType(qint64 type)
{
    // Only types 5, 6, 7, 8 and 10 carry this alignment; the others leave it empty, so apply keeps
    // the button's current alignment.
    const Qt::Alignment left = Qt::AlignLeft;
    switch (type) {
    case 1:
    case 2:
        return OneKeyRowLook { QStringLiteral("修改"), green(), true, true, false, {}, {}, kIconOrange };
    case 3:
        return OneKeyRowLook { {}, {}, false, false, false, {}, kSelectOn, kIconGreen };
    case 4:
        return OneKeyRowLook { QStringLiteral("更新"), green(), true, true, false, {}, {}, {} };
    case 5:
        return OneKeyRowLook { QStringLiteral("正常"), gray(), false, false, false, left, {}, kIconGreen };
    case 6:
        return OneKeyRowLook { QStringLiteral("WAN口未连接"), orange(), false, true, true, left, {}, kIconOrange };
    case 7:
        return OneKeyRowLook { QStringLiteral("当前为最新版本"), gray(), false, false, true, left, {}, kIconGreen };
    case 8:
        return OneKeyRowLook { QStringLiteral("有最新版本哦"), gray(), false, true, true, left, {}, kIconOrange };
    case 9:
        return OneKeyRowLook { {}, {}, false, false, false, {}, {}, kIconGreen };
    case 10:
        return OneKeyRowLook { QStringLiteral("不正常"), orange(), false, true, false, left, {}, kIconOrange };
    default:
        return std::nullopt;
    }
}

void OneKeyRowLook::apply(qint64 type, Button* button, ImageView* icon)
{
    const std::optional<OneKeyRowLook> look = forType(type);
    if (!look)
        return;
    // A null button is skipped while the icon is still styled, and a null icon the other way
    // round.
    if (button) {
        // Title, border width, corner radius, enabled state and frame are set for every type,
        // which is how one type's looks replace another's; colour and alignment change only when
        // the look gives them.
        button->setText(look->buttonTitle);
        if (look->titleColor)
            button->setTitleColor(*look->titleColor);
        button->setBorderWidth(look->border ? 1.0 : 0.0);
        // The border colour is set even when the width is 0, so a later bordered type shows green
        // at once.
        button->setBorderColor(green());
        button->setCornerRadius(look->border ? DesignScale::h(10) : 0.0);
        button->setEnabled(look->enabled);
        QRectF frame = ViewFrame::frame(button);
        // On a 320-wide screen, where w(x) = x, the standard frame starts at 320 − 54 = 266 and is
        // 45 wide, and the wide one starts at 191 and is 120 wide.
        frame.moveLeft(DesignScale::screenWidth() - DesignScale::w(look->wide ? 129 : 54));
        frame.setWidth(DesignScale::w(look->wide ? 120 : 45));
        ViewFrame::setFrame(button, frame);
        if (look->alignment)
            button->setContentAlignment(*look->alignment);
        button->setImageNamed(look->buttonImage);
    }
    // An empty icon name, as for type 4, keeps the icon's previous picture.
    if (icon && !look->iconImage.isEmpty())
        icon->setImageNamed(look->iconImage);
}
