/*
 * Lays out a form row: a fixed-width label at the left margin and a text field filling the rest of
 * the content view's width, both as tall as the row.
 */
#include "NetworkCell.h"

#include "platform/ui/SystemFont.h"
#include "platform/ui/TextField.h"

#include <QLabel>

namespace {

constexpr int kLabelWidth = 80;
constexpr int kGap = 10;

} // namespace

NetworkCell::NetworkCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent)
{
    m_label = new QLabel(contentView());
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(SystemFont::ofSize(15));
    m_textField = new TextField(contentView());
    m_textField->setObjectName(QStringLiteral("textField"));
    m_textField->setFont(SystemFont::ofSize(15));
    layoutSubviews();
}

void NetworkCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // Skips a layout run before both children exist.
    if (!m_label || !m_textField)
        return;
    const int h = contentView()->height();
    m_label->setGeometry(Margin, 0, kLabelWidth, h);
    const int fieldLeft = Margin + kLabelWidth + kGap;
    // The field starts at Margin + 90; qMax keeps its width from going negative on a row too
    // narrow for the label and margins.
    m_textField->setGeometry(fieldLeft, 0, qMax(0, contentView()->width() - fieldLeft - Margin), h);
}
