#pragma once

#include <QString>

// A row of the Wi-Fi, guest network, wizard and repeater forms, shown by the Wi-Fi form cell.
// Texts start null (never set), flags false, numbers 0.
class WiFiSettingModel final
{
public:
    // Values of type().
    static constexpr qint64 SwitchRow = 1;
    static constexpr qint64 NameRow = 2;
    static constexpr qint64 PasswordRow = 3;
    static constexpr qint64 WideSwitchRow = 11;

    QString title() const { return m_title; }
    void setTitle(const QString& value) { m_title = value; }
    QString content() const { return m_content; }
    void setContent(const QString& value) { m_content = value; }
    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString& value) { m_placeholder = value; }
    // hint line under the dual-band merge row
    QString douleHint() const { return m_douleHint; }
    void setDouleHint(const QString& value) { m_douleHint = value; }
    // one of the row constants above
    qint64 type() const { return m_type; }
    void setType(qint64 value) { m_type = value; }
    // points
    int cellHeight() const { return m_cellHeight; }
    void setCellHeight(int value) { m_cellHeight = value; }
    // edits of this name row are mirrored to the other band
    bool isSyn2GSSID() const { return m_isSyn2GSSID; }
    void setIsSyn2GSSID(bool value) { m_isSyn2GSSID = value; }
    // edits of this password row are mirrored to the other band
    bool isSyn2GPWD() const { return m_isSyn2GPWD; }
    void setIsSyn2GPWD(bool value) { m_isSyn2GPWD = value; }
    // password hidden, eye closed
    bool isHide() const { return m_isHide; }
    void setIsHide(bool value) { m_isHide = value; }
    // password row without eye button
    bool isHideEye() const { return m_isHideEye; }
    void setIsHideEye(bool value) { m_isHideEye = value; }
    // switch state
    bool isBtnSelect() const { return m_isBtnSelect; }
    void setIsBtnSelect(bool value) { m_isBtnSelect = value; }
    // row belongs to the 2.4 GHz or merged section
    bool is2GInfo() const { return m_is2GInfo; }
    void setIs2GInfo(bool value) { m_is2GInfo = value; }

private:
    QString m_title;
    QString m_content;
    QString m_placeholder;
    QString m_douleHint;
    qint64 m_type = 0;
    int m_cellHeight = 0;
    bool m_isSyn2GSSID = false;
    bool m_isSyn2GPWD = false;
    bool m_isHide = false;
    bool m_isHideEye = false;
    bool m_isBtnSelect = false;
    bool m_is2GInfo = false;
};
