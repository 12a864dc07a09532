#pragma once

#include "platform/ui/TableViewCell.h"
#include "service/records/cloud/RouterModList.h"

#include <QColor>

class ImageView;
class QLabel;

// A row of the router switcher: the router's name, and a check mark on the managed router's row,
// whose name turns theme orange. Routers on the phone's network carry " (本地）" after the name.
class RouterListTableViewCell final : public TableViewCell
{
    Q_OBJECT
public:
    static constexpr char ReuseIdentifier[] = "RouterListTableViewCell";

    explicit RouterListTableViewCell(QWidget* parent = nullptr);

    QLabel* title() const { return m_title; }
    ImageView* selectView() const { return m_selectView; }
    // The name colour of every row but the managed router's.
    static QColor normalTextColor();

    void setModel(const RouterModList& entry);
    // The switcher's name of the router; types 1 and 2 (on the phone's network) add " (本地）".
    static QString routerTitle(const RouterModList& entry);

    void layoutSubviews() override;

private:
    QLabel* m_title = nullptr;
    ImageView* m_selectView = nullptr;
};
