#pragma once

#include "ActionSheetDelegate.h"
#include "platform/WeakDelegate.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QLabel;
class ScrollView;

// The phone's action sheet: a column of choices that slides up from the bottom of the key window over
// a dimmed backdrop, on the alert level. An optional grey title heads it; the destructive button (red)
// is index 0 when there is one, the other buttons follow in order, and the cancel button is last and
// set apart below the rest. A tap on a button tells the delegate its index, then the sheet slides away
// and frees itself; a tap on the backdrop does nothing. When the buttons are taller than the window
// they scroll under the finger (and the wheel), as the kit's other lists do. Make it with new.
class ActionSheet final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int SlideMs = 250;
    static constexpr int ButtonHeight = 57;

    ActionSheet(const QString& title, ActionSheetDelegate* delegate, const QString& cancelButtonTitle,
                const QString& destructiveButtonTitle, const QStringList& otherButtonTitles);
    ~ActionSheet() override;

    qint64 tag() const;
    void setTag(qint64 tag);
    QString title() const { return m_title; }
    void setDelegate(ActionSheetDelegate* delegate) { m_delegate.reset(delegate); }
    ActionSheetDelegate* delegate() const { return m_delegate.get(); }

    int numberOfButtons() const { return int(m_titles.size()); }
    QString buttonTitleAtIndex(int index) const { return m_titles.value(index); }
    // -1 when there is no such button.
    int cancelButtonIndex() const { return m_cancelIndex; }
    int destructiveButtonIndex() const { return m_destructiveIndex; }
    // The button with this index; its object name is "actionSheetButton<index>".
    QAbstractButton* button(int index) const;

    void show();
    // Closes the sheet without telling the delegate.
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated);

    // The newest sheet shown on the key window and not yet closing, else null.
    static ActionSheet* current();

private:
    void buttonTapped(int index);
    void close(bool animated);
    void layoutSheet();
    void slide(int fromY, int toY, std::function<void()> done);

    QString m_title;
    QStringList m_titles;
    int m_cancelIndex = -1;
    int m_destructiveIndex = -1;
    bool m_closing = false;
    WeakDelegate<ActionSheetDelegate> m_delegate;
    QList<QAbstractButton*> m_buttons;
    QWidget* m_group = nullptr;
    ScrollView* m_scroll = nullptr;
    QWidget* m_column = nullptr;
    QLabel* m_titleLabel = nullptr;
};
