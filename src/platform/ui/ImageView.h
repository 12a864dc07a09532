#pragma once

#include <QMargins>
#include <QString>
#include <QWidget>

// Shows one named picture stretched over its frame. Remembers the name, so callers (and tests) can
// tell which picture is up.
class ImageView final : public QWidget
{
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr);
    explicit ImageView(const QString& imageName, QWidget* parent = nullptr);

    void setImageNamed(const QString& name);
    QString imageName() const { return m_name; }
    // Resizes the view to the picture's natural size.
    void sizeToFit();

    // Turned by this many degrees, clockwise, about the view's centre (arrows that flip open).
    void setRotation(qreal degrees);
    qreal rotation() const { return m_rotation; }

    // A stretchable picture: the margins (in the picture's own size) keep their size and only the
    // middle stretches, so a bubble's corners and tail stay round at any size. None by default.
    void setCapInsets(const QMargins& insets);
    QMargins capInsets() const { return m_capInsets; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawStretchable(QPainter& painter);

    QString m_name;
    qreal m_rotation = 0;
    QMargins m_capInsets;
};
