/*
 * Stores a numeric tag as a dynamic property on a widget and finds tagged widgets by a recursive
 * walk over direct children.
 */
#include "ViewTag.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr const char* kTagProperty = "vestaroViewTag";
}

qint64 ViewTag::tag(const QWidget* view)
{
    // An unset property converts to 0, as does a null view, so searching for tag 0 returns the
    // first untagged view, which is the host itself when the host was never tagged.
    return view ? view->property(kTagProperty).toLongLong() : 0;
}

void ViewTag::setTag(QWidget* view, qint64 tag)
{
    if (view)
        view->setProperty(kTagProperty, QVariant::fromValue(tag));
}

QWidget* ViewTag::viewWithTag(QWidget* host, qint64 tag)
{
    if (!host)
        return nullptr;
    if (ViewTag::tag(host) == tag)
        return host;
    const QList<QWidget*> subviews = host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* subview : subviews) {
        if (QWidget* found = viewWithTag(subview, tag))
            return found;
    }
    return nullptr;
}
