#pragma once

#include <QString>
#include <optional>

// A row of the one-key check list: a title and up to three result lines.
// Texts start null (never set), flags false, numbers 0.
// Colours are 0xAARRGGBB (the QRgb layout, for QColor::fromRgba); nothing means the cell's default.
class OneKeyCheckModel final
{
public:
    QString _title() const { return m_title; }
    void set_title(const QString& value) { m_title = value; }
    QString _content1() const { return m_content1; }
    void set_content1(const QString& value) { m_content1 = value; }
    QString _content2() const { return m_content2; }
    void set_content2(const QString& value) { m_content2 = value; }
    QString _content3() const { return m_content3; }
    void set_content3(const QString& value) { m_content3 = value; }
    std::optional<quint32> _content1Color() const { return m_content1Color; }
    void set_content1Color(const std::optional<quint32>& value) { m_content1Color = value; }
    std::optional<quint32> _content2Color() const { return m_content2Color; }
    void set_content2Color(const std::optional<quint32>& value) { m_content2Color = value; }
    std::optional<quint32> _content3Color() const { return m_content3Color; }
    void set_content3Color(const std::optional<quint32>& value) { m_content3Color = value; }
    // result kind; picks the row's button text and icon
    qint64 _iconType() const { return m_iconType; }
    void set_iconType(qint64 value) { m_iconType = value; }

private:
    QString m_title;
    QString m_content1;
    QString m_content2;
    QString m_content3;
    std::optional<quint32> m_content1Color;
    std::optional<quint32> m_content2Color;
    std::optional<quint32> m_content3Color;
    qint64 m_iconType = 0;
};
