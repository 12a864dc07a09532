#pragma once

#include "platform/ui/TableViewCell.h"

class QLabel;
class TextField;

// A form row: a label at the left and a text field taking the rest of the row.
class NetworkCell final : public TableViewCell
{
    Q_OBJECT
public:
    explicit NetworkCell(const QString& reuseIdentifier = {}, QWidget* parent = nullptr);

    QLabel* label() const { return m_label; }
    TextField* textField() const { return m_textField; }

    void layoutSubviews() override;

private:
    QLabel* m_label = nullptr;
    TextField* m_textField = nullptr;
};
