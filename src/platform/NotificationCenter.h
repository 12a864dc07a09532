#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

// Named notifications between screens. Delivery is synchronous on the posting thread, in the order
// observers subscribed; an observer goes away by itself when its context object is destroyed.
class NotificationCenter final : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const QVariant& object)>;
    using ObserverId = quint64;

    static NotificationCenter& shared();

    ObserverId addObserver(const QString& name, QObject* context, Handler handler);
    void removeObserver(ObserverId id);
    // Every subscription held by context, or only those for name when it is given.
    void removeObserver(QObject* context, const QString& name = {});

    void post(const QString& name, const QVariant& object = {});

    int observerCount(const QString& name) const;
    // Drops every observer (tests).
    void reset();

private:
    NotificationCenter() = default;

    struct Observer
    {
        ObserverId id;
        QString name;
        QPointer<QObject> context;
        Handler handler;
        // Removes the observer when its context goes; cut on removal, or every add/remove cycle would
        // leave one more connection on the context.
        QMetaObject::Connection contextGone;
    };
    // Erases the observers matching pred and cuts their connections.
    template<class Pred> void erase(Pred pred);
    std::vector<Observer> m_observers;
    ObserverId m_nextId = 1;
};
