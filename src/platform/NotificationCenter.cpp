/*
 * Keeps named observers in subscription order and calls their handlers synchronously when a name
 * is posted. Each observer gets an id from a rising counter and a connection to its context's
 * destroyed signal that removes it; every removal goes through erase(), which also cuts that
 * connection. post() delivers by id from a snapshot, so handlers may add or remove observers while
 * it runs.
 */
#include "NotificationCenter.h"

#include <algorithm>

NotificationCenter& NotificationCenter::shared()
{
    // Made on first use and never deleted, so it lives as long as the process.
    static NotificationCenter* instance = new NotificationCenter;
    return *instance;
}

NotificationCenter::ObserverId NotificationCenter::addObserver(const QString& name, QObject* context, Handler handler)
{
    Q_ASSERT(context);
    // Ids start at 1 and only grow, so a removed id is not handed out again.
    const ObserverId id = m_nextId++;
    // One destroyed-connection per observer keeps removal exact even when a context subscribes often.
    const QMetaObject::Connection gone
        = connect(context, &QObject::destroyed, this, [this, id] { removeObserver(id); });
    m_observers.push_back(Observer { id, name, context, std::move(handler), gone });
    return id;
}

template<class Pred> void NotificationCenter::erase(Pred pred)
{
    const auto from
        = std::stable_partition(m_observers.begin(), m_observers.end(), [&](const Observer& o) { return !pred(o); });
    for (auto it = from; it != m_observers.end(); ++it)
        disconnect(it->contextGone);
    m_observers.erase(from, m_observers.end());
}

void NotificationCenter::removeObserver(ObserverId id)
{
    erase([id](const Observer& o) { return o.id == id; });
}

void NotificationCenter::removeObserver(QObject* context, const QString& name)
{
    erase([&](const Observer& o) { return o.context == context && (name.isEmpty() || o.name == name); });
}

void NotificationCenter::post(const QString& name, const QVariant& object)
{
    // Snapshot the ids: handlers may subscribe or unsubscribe while we deliver.
    std::vector<ObserverId> ids;
    for (const Observer& o : m_observers) {
        if (o.name == name)
            ids.push_back(o.id);
    }
    for (ObserverId id : ids) {
        auto it = std::find_if(m_observers.begin(), m_observers.end(), [id](const Observer& o) { return o.id == id; });
        // Skips an observer removed by an earlier handler in this delivery, and one whose context
        // is gone but not yet removed.
        if (it == m_observers.end() || !it->context)
            continue;
        Handler handler = it->handler; // the vector may change under the call
        handler(object);
    }
}

int NotificationCenter::observerCount(const QString& name) const
{
    // Observers whose context is already destroyed are not counted.
    return int(std::count_if(m_observers.begin(), m_observers.end(),
                             [&](const Observer& o) { return o.name == name && o.context; }));
}

void NotificationCenter::reset()
{
    erase([](const Observer&) { return true; });
}
