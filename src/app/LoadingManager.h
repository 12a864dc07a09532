#pragma once

#include <QRect>
#include <QString>

class LoadingProgress;
class QWidget;

// Puts the modal loading overlay over a view while work runs, and takes it away again. The overlay is
// found again by its tag, the host's tag plus 20169999, and by its owner: the screen that showed it
// (or nobody, for the calls without one). A host shows at most one overlay per owner: showing again
// reuses it, so a single removal clears it; a removal never takes another owner's overlay. The newest
// overlay of a host lies on top, so an upper screen's removal uncovers a lower screen's.
class LoadingManager final
{
public:
    static constexpr qint64 OverlayTagOffset = 20169999;
    static qint64 overlayTag(const QWidget* host);

    // Returned overlays are freed after removal; do not keep the pointer past removeLoadingView().
    static LoadingProgress* showLoadingView(QWidget* host, const QString& text, const QObject* owner = nullptr);
    static LoadingProgress* showLoadingView(QWidget* host);
    static LoadingProgress* showLoadingView(QWidget* host, const QRect& frame);
    static void removeLoadingView(QWidget* host, const QObject* owner = nullptr);
    // Takes every loading overlay off host and its subviews, whoever showed it: for the app-wide
    // moments that clear the window (the network changed and the stack goes home).
    static void removeEveryLoadingView(QWidget* host);
    // The overlay owner shows on host, else null.
    static LoadingProgress* overlayOf(QWidget* host, const QObject* owner);

private:
    static LoadingProgress* present(QWidget* host, const QRect* frame, const QString* text, const QObject* owner);
    static LoadingProgress* ownOverlay(QWidget* host, const QObject* owner);
    static LoadingProgress* find(QWidget* host, const QObject* owner);
};
