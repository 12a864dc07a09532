#pragma once

#include <QImage>
#include <QMargins>
#include <QString>
#include <QUrl>
#include <QWidget>

// Shows one picture: a named one of the app's resources, or pixels (decoded, downloaded or drawn).
// Remembers the name, so callers (and tests) can tell which picture is up. Setting one kind of picture
// drops the other.
//
// Like the phone's image view it takes no touches until setUserInteractionEnabled(true): presses go
// through it to what lies below, and neither it nor its subviews see them.
class ImageView : public QWidget
{
    Q_OBJECT
public:
    // ScaleToFill stretches the picture over the frame; Center shows it at its natural size in the
    // middle, cut by the frame where it is larger.
    enum class ContentMode { ScaleToFill, Center };

    explicit ImageView(QWidget* parent = nullptr);
    explicit ImageView(const QString& imageName, QWidget* parent = nullptr);

    virtual void setImageNamed(const QString& name);
    QString imageName() const { return m_name; }
    // Pixels, shown at their device-independent size (an image whose pixel ratio is 2 has half as many
    // points as pixels). A null image shows nothing.
    virtual void setImage(const QImage& image);
    QImage image() const { return m_image; }
    // The named placeholder at once, then the picture at url when it arrives (WebImageCache: memory,
    // files, the network; http and https only). options are WebImageCache's, such as RetryFailed for an
    // address that failed before. A picture set afterwards, of any kind, wins over the awaited one,
    // whose late arrival is then ignored; on a failure the placeholder stays.
    void setImageWithURL(const QUrl& url, const QString& placeholderName, int options = 0);
    // Resizes the view to the picture's natural size.
    void sizeToFit();

    void setContentMode(ContentMode mode);
    ContentMode contentMode() const { return m_contentMode; }

    void setUserInteractionEnabled(bool enabled);
    bool isUserInteractionEnabled() const;

    // Turned by this many degrees, clockwise, about the view's centre (arrows that flip open).
    void setRotation(qreal degrees);
    qreal rotation() const { return m_rotation; }

    // A stretchable picture: the margins (in the picture's own size) keep their size and only the
    // middle stretches, so a bubble's corners and tail stay round at any size. None by default. For
    // named pictures shown scaled to fill.
    void setCapInsets(const QMargins& insets);
    QMargins capInsets() const { return m_capInsets; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSizeF naturalSize() const;
    void drawStretchable(QPainter& painter);

    QString m_name;
    QImage m_image;
    ContentMode m_contentMode = ContentMode::ScaleToFill;
    qreal m_rotation = 0;
    QMargins m_capInsets;
    // Counts the pictures asked for, so that only the last one asked by address is shown.
    quint64 m_pictureRequest = 0;
};
