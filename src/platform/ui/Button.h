#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

// A custom-type button: a named picture at its natural size centred in the frame, or a title drawn
// with the given colours and alignment. Nothing else of a native button's look.
class Button final : public QAbstractButton
{
    Q_OBJECT
public:
    explicit Button(QWidget* parent = nullptr);

    void setImageNamed(const QString& name);
    QString imageName() const { return m_imageName; }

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
    QColor m_titleColor = Qt::black;
    QColor m_highlightedTitleColor;
    Qt::Alignment m_alignment = Qt::AlignHCenter;
};
