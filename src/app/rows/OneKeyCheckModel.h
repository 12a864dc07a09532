#pragma once

#include <QString>

#include <optional>

// The two colours of the one-key check's result lines, in the model's colour layout: the platform's
// standard orange (a finding) and gray (fine, or not checked yet).
namespace OneKeyCheckColor {
inline constexpr quint32 Orange = 0xFFFF8000u;
inline constexpr quint32 Gray = 0xFF808080u;
} // namespace OneKeyCheckColor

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
    // carried for the row's callers; the one-key check leaves it unused
    QString _onClick;
};
