#pragma once

#include "app/rows/AboutMyselfModel.h"
#include "platform/ui/TableViewCell.h"

#include <QLabel>
#include <QPointer>

class TableView;

// A row of the About screen: the title at the left, the content right-aligned, W the row's width:
//
//   label     frame                     colour
//   title     (15, 0, 100, height)      black, system font 15
//   content   (115, 0, W − 130, height) grey, or theme orange for a row that is not isBlackColor
//
// The cell keeps no model: setModel copies the texts and the colour.
class AboutMyselfCell final : public TableViewCell
{
    Q_OBJECT
public:
    static inline const QString ReuseIdentifier = QStringLiteral("AboutMyselfCell");

    explicit AboutMyselfCell(QWidget* parent = nullptr);
    ~AboutMyselfCell() override;

    // A pooled cell of the table, or a new one.
    static AboutMyselfCell* cellWithTableView(TableView* tableView);

    void setModel(const AboutMyselfModel& model);

    QLabel* title() const { return m_title; }
    QLabel* content() const { return m_content; }
    // The content's colour for an isBlackColor row.
    static QColor defaultContentColor();

    void layoutSubviews() override;

private:
    QPointer<QLabel> m_title;
    QPointer<QLabel> m_content;
};
