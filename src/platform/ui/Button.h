#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

// A custom-type button: a named picture centred in the frame (at its natural size, or scaled to fit
// keeping its aspect), a title drawn with the given colours and alignment, and optionally a background
// colour, a border and rounded corners. Nothing else of a native button's look.
class Button final : public QAbstractButton
{
    Q_OBJECT
public:
    explicit Button(QWidget* parent = nullptr);

    // Center: the picture at its natural size, shrunk to fit when the frame is smaller.
    // ScaleAspectFit: as large as fits the frame, keeping its aspect.
    enum class ContentMode { Center, ScaleAspectFit };
    Q_ENUM(ContentMode)

    void setImageNamed(const QString& name);
    QString imageName() const { return m_imageName; }
    void setContentMode(ContentMode mode);
    ContentMode contentMode() const { return m_contentMode; }

    // Transparent by default.
    void setBackgroundColor(const QColor& color);
    QColor backgroundColor() const { return m_backgroundColor; }
    // No border while the width is 0 (the default). The border is drawn inside the frame.
    void setBorderWidth(qreal width);
    qreal borderWidth() const { return m_borderWidth; }
    void setBorderColor(const QColor& color);
    QColor borderColor() const { return m_borderColor; }
    // Rounds the background and the border, and clips the picture to them.
    void setCornerRadius(qreal radius);
    qreal cornerRadius() const { return m_cornerRadius; }

    void setTitleColor(const QColor& color);
    void setHighlightedTitleColor(const QColor& color);
    QColor titleColor() const { return m_titleColor; }
    // Horizontal placement of the title inside the frame.
    void setContentAlignment(Qt::Alignment alignment);
    Qt::Alignment contentAlignment() const { return m_alignment; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_imageName;
    ContentMode m_contentMode = ContentMode::Center;
    QColor m_backgroundColor = Qt::transparent;
    qreal m_borderWidth = 0.0;
    QColor m_borderColor = Qt::black;
    qreal m_cornerRadius = 0.0;
    QColor m_titleColor = Qt::black;
    QColor m_highlightedTitleColor;
    Qt::Alignment m_alignment = Qt::AlignHCenter;
};
