#pragma once

#include <QColor>
#include <QWidget>

// Stands in for the platform's blur view behind translucent content. Nothing is blurred: the view is
// only tinted with the colour it is given, and clear until it is given one.
class BlurView final : public QWidget
{
    Q_OBJECT
public:
    explicit BlurView(QWidget* parent = nullptr);

    QColor tintColor() const { return m_tint; }
    void setTintColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_tint = Qt::transparent;
};
