#pragma once

#include <QObject>
#include <QPointer>

// A delegate held without ownership. When the delegate is a QObject (screens are), it reads as null
// once that object is gone, so a late callback never reaches a freed screen.
template<class T> class WeakDelegate final
{
public:
    WeakDelegate() = default;
    WeakDelegate(T* delegate) { reset(delegate); } // NOLINT: implicit on purpose, like a plain pointer

    void reset(T* delegate)
    {
        m_delegate = delegate;
        m_guard = dynamic_cast<QObject*>(delegate);
        m_guarded = !m_guard.isNull();
    }

    T* get() const { return (m_guarded && m_guard.isNull()) ? nullptr : m_delegate; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* m_delegate = nullptr;
    QPointer<QObject> m_guard;
    bool m_guarded = false;
};
