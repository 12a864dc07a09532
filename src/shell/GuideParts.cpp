/*
 * Static helpers that create the guide's widgets as children of a panel and return them without
 * keeping any, leaving each one owned by the panel. animateWaves alone keeps state, inside its
 * timer's callback.
 */
#include "GuideParts.h"

#include "platform/Scheduler.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/ViewFrame.h"
#include "platform/ui/ViewTag.h"

#include <QLabel>
#include <QPalette>
#include <QPointer>

QStringList GuideParts::waveImages()
{
    return { "Guide_1_wifi01", "Guide_1_wifi02", "Guide_1_wifi03", "Guide_1_wifi04" };
}

QColor GuideParts::captionColor()
{
    return QColor(128, 128, 128);
}

void GuideParts::makeWhitePage(QWidget* panel)
{
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    // Without auto-fill, the palette's Window colour is never painted behind the panel.
    panel->setAutoFillBackground(true);
}

ImageView* GuideParts::addPicture(QWidget* panel, const QString& imageName, const QRectF& frame,
                                  const QString& objectName, qint64 tag)
{
    auto* picture = new ImageView(imageName, panel);
    picture->setObjectName(objectName);
    ViewFrame::setFrame(picture, frame);
    // A tag of 0 means none, so no part can be given tag 0.
    if (tag != 0)
        ViewTag::setTag(picture, tag);
    return picture;
}

QLabel* GuideParts::addCaption(QWidget* panel, const QString& text, const QRectF& frame)
{
    auto* caption = new QLabel(text, panel);
    caption->setObjectName("caption");
    // Plain text, so the caption is never read as rich text.
    caption->setTextFormat(Qt::PlainText);
    caption->setAlignment(Qt::AlignCenter);
    caption->setFont(SystemFont::boldOfSize(21));
    QPalette palette = caption->palette();
    palette.setColor(QPalette::WindowText, captionColor());
    caption->setPalette(palette);
    // Inside a scroll view a label would take the list's text colour instead.
    caption->setForegroundRole(QPalette::WindowText);
    ViewFrame::setFrame(caption, frame);
    return caption;
}

RepeatingTimer* GuideParts::animateWaves(ImageView* waves, std::function<void()> eachTick)
{
    const QStringList pictures = waveImages();
    // The first picture shows at once, and the first tick moves to the second.
    waves->setImageNamed(pictures.first());
    auto* timer = new RepeatingTimer(
        WaveTickMs,
        [waves = QPointer<ImageView>(waves), pictures, eachTick = std::move(eachTick), shown = qsizetype(0)]() mutable {
            // The timer belongs to the waves' parent, so it can outlive the waves if they are
            // deleted first.
            if (!waves)
                return;
            // Counts 1, 2, 3, 0, 1 …, so after the fourth picture the bare dot shows again.
            shown = (shown + 1) % pictures.size();
            waves->setImageNamed(pictures[shown]);
            if (eachTick)
                eachTick();
        },
        waves->parentWidget());
    timer->start();
    return timer;
}
