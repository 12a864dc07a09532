#pragma once

#include <QObject>

#include <functional>

class QWidget;

// While on, drops the taps on the widgets `covers` picks: their presses, and the releases that would
// end a dropped press (a release whose press got through still arrives). With keys, their key
// presses and releases go too. It filters the whole application and is installed when turned on, so
// it sees each press before the tap recognizers' filters do.
class TapGuard final : public QObject
{
public:
    using Covers = std::function<bool(const QWidget*)>;
    enum class Keys { Pass, Drop };

    explicit TapGuard(Covers covers, Keys keys = Keys::Pass, QObject* parent = nullptr);
    ~TapGuard() override;

    void setOn(bool on);
    bool isOn() const { return m_on; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Covers m_covers;
    Keys m_keys;
    bool m_on = false;
    // Buttons whose press was dropped: their releases go too.
    Qt::MouseButtons m_droppedButtons;
};
