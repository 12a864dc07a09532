#pragma once

#include <QString>

// A row of the Wi-Fi, guest network, wizard and repeater forms, shown by the Wi-Fi form cell.
// Texts start null (never set), flags false, numbers 0.
struct WiFiSettingModel final
{
    // Values of type.
    static constexpr qint64 SwitchRow = 1;
    static constexpr qint64 NameRow = 2;
    static constexpr qint64 PasswordRow = 3;
    static constexpr qint64 HeaderRow = 11; // title only

    QString title;
    QString content;
    QString placeholder;
    // hint line under the dual-band merge row
    QString douleHint;
    // one of the row constants above
    qint64 type = 0;
    // points
    int cellHeight = 0;
    // edits of this name row are mirrored to the other band
    bool isSyn2GSSID = false;
    // edits of this password row are mirrored to the other band
    bool isSyn2GPWD = false;
    // password hidden, eye closed
    bool isHide = false;
    // password row without eye button
    bool isHideEye = false;
    // switch state
    bool isBtnSelect = false;
    // row belongs to the 2.4 GHz or merged section
    bool is2GInfo = false;
};
