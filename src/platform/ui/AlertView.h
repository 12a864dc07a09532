#pragma once

#include "AlertViewDelegate.h"
#include "platform/WeakDelegate.h"

#include <QStringList>
#include <QVariant>
#include <QWidget>

class QAbstractButton;

// A modal alert with a title, a message and buttons, told apart from others by its tag. show() returns
// at once; the delegate hears which button closed it. Alerts stack: a newer one covers an older one,
// which shows again when the newer one is gone. Buttons are numbered with the cancel button first.
// Make it with new; it frees itself when closed.
class AlertView final : public QWidget
{
    Q_OBJECT
public:
    AlertView(const QString& title, const QString& message, AlertViewDelegate* delegate,
              const QString& cancelButtonTitle, const QStringList& otherButtonTitles = {});

    qint64 tag() const;
    void setTag(qint64 tag);
    // What the alert asks about, as it stood when it was shown (the position a switch was turned to,
    // the form being saved): its delegate acts on this, not on controls a reload may have rewritten
    // while the alert was open.
    QVariant context() const { return m_context; }
    void setContext(const QVariant& context) { m_context = context; }
    QString title() const { return m_title; }
    QString message() const { return m_message; }
    void setDelegate(AlertViewDelegate* delegate) { m_delegate.reset(delegate); }
    AlertViewDelegate* delegate() const { return m_delegate.get(); }

    int numberOfButtons() const { return int(m_buttonTitles.size()); }
    QString buttonTitleAtIndex(int index) const { return m_buttonTitles.value(index); }
    // -1 without a cancel button.
    int cancelButtonIndex() const { return m_hasCancel ? 0 : -1; }
    // The button with this index; its object name is "alertButton<index>".
    QAbstractButton* button(int index) const;

    // On the key window, above earlier alerts.
    void show();
    // Closes the alert without telling the delegate.
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated);

    // Alerts shown on the key window, oldest first.
    static QList<AlertView*> visibleAlerts();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void build();
    void buttonTapped(int index);
    void finish();

    QString m_title;
    QString m_message;
    QStringList m_buttonTitles;
    bool m_hasCancel = false;
    bool m_closed = false;
    QVariant m_context;
    WeakDelegate<AlertViewDelegate> m_delegate;
    QList<QAbstractButton*> m_buttons;
};
