#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

// A theme orange footer. The title is taken and not shown.
class TableFooterView final : public QWidget
{
    Q_OBJECT
public:
    TableFooterView(const QRect& frame, const QString& title, QWidget* parent = nullptr);
};
