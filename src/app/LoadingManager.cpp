#include "LoadingManager.h"

#include "LoadingProgress.h"
#include "platform/ui/ViewTag.h"

#include <QLabel>

namespace {

// Host first, then its subviews depth-first; only overlays count, whatever else shares the number.
LoadingProgress* findOverlay(QWidget* view, qint64 tag)
{
    if (auto* overlay = qobject_cast<LoadingProgress*>(view); overlay && ViewTag::tag(overlay) == tag)
        return overlay;
    for (QWidget* subview : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (LoadingProgress* found = findOverlay(subview, tag))
            return found;
    }
    return nullptr;
}

} // namespace

qint64 LoadingManager::overlayTag(const QWidget* host)
{
    // Wraps instead of overflowing for hosts with absurdly large tags.
    return qint64(quint64(ViewTag::tag(host)) + quint64(OverlayTagOffset));
}

LoadingProgress* LoadingManager::ownOverlay(QWidget* host)
{
    const qint64 tag = overlayTag(host);
    for (auto* overlay : host->findChildren<LoadingProgress*>(Qt::FindDirectChildrenOnly)) {
        if (ViewTag::tag(overlay) == tag)
            return overlay;
    }
    return nullptr;
}

LoadingProgress* LoadingManager::find(QWidget* host)
{
    // The host's own overlay first, so an overlay on some inner view with the same number stays.
    if (LoadingProgress* own = ownOverlay(host))
        return own;
    return findOverlay(host, overlayTag(host));
}

LoadingProgress* LoadingManager::present(QWidget* host, const QRect* frame, const QString* text)
{
    if (!host)
        return nullptr;
    // Reusing the host's overlay: a second one would outlive the single removal and block taps for good.
    LoadingProgress* overlay = ownOverlay(host);
    if (!overlay) {
        overlay = frame ? new LoadingProgress(*frame, host) : new LoadingProgress(host);
        ViewTag::setTag(overlay, overlayTag(host));
    } else if (frame) {
        overlay->setGeometry(*frame);
    }
    if (text)
        overlay->status()->setText(*text);
    overlay->show();
    return overlay;
}

LoadingProgress* LoadingManager::showLoadingView(QWidget* host, const QString& text)
{
    return present(host, nullptr, &text);
}

LoadingProgress* LoadingManager::showLoadingView(QWidget* host)
{
    return present(host, nullptr, nullptr);
}

LoadingProgress* LoadingManager::showLoadingView(QWidget* host, const QRect& frame)
{
    return present(host, &frame, nullptr);
}

void LoadingManager::removeLoadingView(QWidget* host)
{
    if (!host)
        return;
    if (LoadingProgress* overlay = find(host))
        overlay->hide();
}
