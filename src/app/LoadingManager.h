#pragma once

#include <QRect>
#include <QString>

class LoadingProgress;
class QWidget;

// Puts the modal loading overlay over a view while work runs, and takes it away again. The overlay is
// found again only by its tag, the host's tag plus 20169999. A host shows at most one overlay: showing
// again reuses the one it has, so a single removal always clears the host.
class LoadingManager final
{
public:
    static constexpr qint64 OverlayTagOffset = 20169999;
    static qint64 overlayTag(const QWidget* host);

    // Returned overlays are freed after removal; do not keep the pointer past removeLoadingView().
    static LoadingProgress* showLoadingView(QWidget* host, const QString& text);
    static LoadingProgress* showLoadingView(QWidget* host);
    static LoadingProgress* showLoadingView(QWidget* host, const QRect& frame);
    static void removeLoadingView(QWidget* host);

private:
    static LoadingProgress* present(QWidget* host, const QRect* frame, const QString* text);
    static LoadingProgress* ownOverlay(QWidget* host);
    static LoadingProgress* find(QWidget* host);
};
