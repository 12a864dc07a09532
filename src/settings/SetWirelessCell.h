#pragma once

#include "platform/ui/TableViewCell.h"

class ImageView;
class QLabel;

// A band row of the wireless channel screen: the band's title, its channel and a down arrow that says a
// tap offers the choices. Laid out on the 320 × 568 reference screen and scaled by the window (x and
// widths by W / 320, y and heights by H / 568):
//
//   view           frame
//   titleLabel     (10, 15, 95, 21)
//   content        (110, 10, 170, 30)
//   downArrow      (287, 18, 16, 16), "icon_downArrow"
//
// Each row gets a cell of its own: the screen never takes one from the pool.
class SetWirelessCell final : public TableViewCell
{
    Q_OBJECT
public:
    static inline const QString ReuseIdentifier = QStringLiteral("SetWirelessCell");

    explicit SetWirelessCell(QWidget* parent = nullptr);
    ~SetWirelessCell() override;

    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* content() const { return m_content; }
    ImageView* downArrow() const { return m_downArrow; }

    void layoutSubviews() override;

private:
    QLabel* m_titleLabel = nullptr;
    QLabel* m_content = nullptr;
    ImageView* m_downArrow = nullptr;
};
