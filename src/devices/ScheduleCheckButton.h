#pragma once

#include <QAbstractButton>

// The check-mark button of the weekday grid and the whole-day choice: "btn_selectOn" while selected
// or pressed, "btn_selectOff" otherwise, at the left with a 5-pt inset, the title in black 14-pt
// system font beside it. A tap only emits clicked(); the owner decides the selection.
class ScheduleCheckButton final : public QAbstractButton
{
    Q_OBJECT
public:
    static inline const QString ImageOff = QStringLiteral("btn_selectOff");
    static inline const QString ImageOn = QStringLiteral("btn_selectOn");
    static constexpr int LeftInset = 5;

    explicit ScheduleCheckButton(const QString& title, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    // The grid's item height: one and a half times the check mark's, in whole points.
    static int itemHeight();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_selected = false;
};
