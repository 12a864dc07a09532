/*
 * Shows and removes the modal loading overlay for a host widget. present makes a LoadingProgress
 * as a direct child of the host and stamps it with the host's overlay tag and with its owner, or
 * reuses one that already matches both. Removal finds it again by the same pair and hides it,
 * which detaches and frees it. Every lookup goes through matches, so an overlay counts only when
 * both tag and owner agree; removeEveryLoadingView alone ignores the owner.
 */
#include "LoadingManager.h"

#include "LoadingProgress.h"
#include "platform/ui/ViewTag.h"

#include <QLabel>

namespace {

// A null owner matches only overlays shown without one.
bool matches(const LoadingProgress* overlay, qint64 tag, const QObject* owner)
{
    return ViewTag::tag(overlay) == tag && overlay->isOwnedBy(owner);
}

// Host first, then its subviews depth-first; only overlays count, whatever else shares the number.
LoadingProgress* findOverlay(QWidget* view, qint64 tag, const QObject* owner)
{
    if (auto* overlay = qobject_cast<LoadingProgress*>(view); overlay && matches(overlay, tag, owner))
        return overlay;
    // Recurses one level at a time, so the first match is the nearest one in pre-order.
    for (QWidget* subview : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (LoadingProgress* found = findOverlay(subview, tag, owner))
            return found;
    }
    return nullptr;
}

} // namespace

// Example: a host tagged 5 gives 20170004.
qint64 LoadingManager::overlayTag(const QWidget* host)
{
    // Wraps instead of overflowing for hosts with absurdly large tags.
    return qint64(quint64(ViewTag::tag(host)) + quint64(OverlayTagOffset));
}

LoadingProgress* LoadingManager::ownOverlay(QWidget* host, const QObject* owner)
{
    const qint64 tag = overlayTag(host);
    // Direct children only: an overlay on a nested view that carries the same number is not the
    // host's own.
    for (auto* overlay : host->findChildren<LoadingProgress*>(Qt::FindDirectChildrenOnly)) {
        if (matches(overlay, tag, owner))
            return overlay;
    }
    return nullptr;
}

LoadingProgress* LoadingManager::find(QWidget* host, const QObject* owner)
{
    // The host's own overlay first, so an overlay on some inner view with the same number stays.
    if (LoadingProgress* own = ownOverlay(host, owner))
        return own;
    return findOverlay(host, overlayTag(host), owner);
}

LoadingProgress* LoadingManager::overlayOf(QWidget* host, const QObject* owner)
{
    if (!host)
        return nullptr;
    LoadingProgress* overlay = ownOverlay(host, owner);
    // Also null while the host itself is hidden, since a child then reports itself not visible.
    return overlay && overlay->isVisible() ? overlay : nullptr;
}

LoadingProgress* LoadingManager::present(QWidget* host, const QRect* frame, const QString* text, const QObject* owner)
{
    if (!host)
        return nullptr;
    // Reusing the owner's overlay: a second one would outlive the single removal and block taps for good.
    LoadingProgress* overlay = ownOverlay(host, owner);
    if (!overlay) {
        overlay = frame ? new LoadingProgress(*frame, host) : new LoadingProgress(host);
        // Tag and owner are set only when the overlay is made; a reused overlay keeps them.
        ViewTag::setTag(overlay, overlayTag(host));
        overlay->setOwner(owner);
    } else if (frame) {
        overlay->setGeometry(*frame);
    }
    if (text)
        overlay->status()->setText(*text);
    // show() goes to LoadingProgress::setVisible(true), which restarts the spinner from its first
    // frame; raise() keeps the newest overlay on top.
    overlay->show();
    overlay->raise();
    return overlay;
}

LoadingProgress* LoadingManager::showLoadingView(QWidget* host, const QString& text, const QObject* owner)
{
    return present(host, nullptr, &text, owner);
}

LoadingProgress* LoadingManager::showLoadingView(QWidget* host)
{
    return present(host, nullptr, nullptr, nullptr);
}

LoadingProgress* LoadingManager::showLoadingView(QWidget* host, const QRect& frame)
{
    return present(host, &frame, nullptr, nullptr);
}

void LoadingManager::removeLoadingView(QWidget* host, const QObject* owner)
{
    if (!host)
        return;
    if (LoadingProgress* overlay = find(host, owner))
        overlay->hide();
}

void LoadingManager::removeEveryLoadingView(QWidget* host)
{
    if (!host)
        return;
    for (LoadingProgress* overlay : host->findChildren<LoadingProgress*>()) {
        // Searches all descendants, not only direct children, and compares each overlay with the
        // tag of its own parent.
        if (ViewTag::tag(overlay) == overlayTag(overlay->parentWidget()))
            overlay->hide();
    }
}
