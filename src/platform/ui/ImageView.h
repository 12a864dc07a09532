#pragma once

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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
};
