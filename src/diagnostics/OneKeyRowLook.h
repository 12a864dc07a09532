#pragma once

#include <QColor>
#include <QString>
#include <QtGlobal>

#include <optional>

class Button;
class ImageView;

// How a one-key check row's button and icon look for each row type, the check's result kind. The green
// of the buttons that lead somewhere is (77, 156, 93); orange and gray are the platform's standard ones
// (those of OneKeyCheckColor).
//
//   type  button title        colour  border  enabled  frame     alignment  button image         icon
//   1, 2  "修改"              green   yes     yes      standard  -          none                 "icon_checking_orange"
//   3     none                -       no      no       standard  -          "AvoidStea_SelectOn" "icon_checking_green"
//   4     "更新"              green   yes     yes      standard  -          none                 -
//   5     "正常"              gray    no      no       standard  left       none                 "icon_checking_green"
//   6     "WAN口未连接"       orange  no      yes      wide      left       none                 "icon_checking_orange"
//   7     "当前为最新版本"    gray    no      no       wide      left       none                 "icon_checking_green"
//   8     "有最新版本哦"      gray    no      yes      wide      left       none                 "icon_checking_orange"
//   9     none                -       no      no       standard  -          none                 "icon_checking_green"
//   10    "不正常"            orange  no      yes      standard  left       none                 "icon_checking_orange"
//
// A border is 1 point wide in the green, with corners rounded by h(10). The standard frame puts the
// button at x W − w(54), w(45) wide; the wide one at x W − w(129), w(120) wide; both keep the button's
// y and height, which the row's lines decide. "-" leaves that part as it is. Type 0 and any type
// outside 1 to 10 have no looks: the row stays as it is.
//
// A type's looks replace the previous type's whole (title, border, picture), so a row restyled from
// one type to another shows nothing of the first.
struct OneKeyRowLook final
{
    QString buttonTitle;
    std::optional<QColor> titleColor;
    bool border = false;
    bool enabled = false;
    bool wide = false;
    std::optional<Qt::Alignment> alignment;
    QString buttonImage;
    QString iconImage;

    static QColor green() { return QColor(77, 156, 93); }

    // The looks of a row type, or nothing for type 0 and types outside 1 to 10.
    static std::optional<OneKeyRowLook> forType(qint64 type);
    // Gives the button and the icon the looks of the type; nothing happens for a type without looks.
    static void apply(qint64 type, Button* button, ImageView* icon);
};
