#pragma once

#include <QString>

#include <optional>

// A row of the one-key check list: a title and up to three result lines.
// Texts start null (never set), flags false, numbers 0.
// Colours are 0xAARRGGBB (the QRgb layout, for QColor::fromRgba); nothing means the cell's default.
struct OneKeyCheckModel final
{
    QString _title;
    QString _content1;
    QString _content2;
    QString _content3;
    std::optional<quint32> _content1Color;
    std::optional<quint32> _content2Color;
    std::optional<quint32> _content3Color;
    // result kind; picks the row's button text and icon
    qint64 _iconType = 0;
};
