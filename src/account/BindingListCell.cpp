/*
 * Builds a binding-list row's title label and sizes the kit's tick box, flips the row's record
 * through the subclass's toggleEntry() when the table selects the row, and lays out the tick box
 * and title as fractions of the screen, e.g. a 24-px square tick box on a 568-high screen.
 */
#include "BindingListCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/Window.h"

#include <QLabel>

BindingListCell::BindingListCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier)
{
    m_title = new QLabel(contentView());
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(SystemFont::ofSize(15));
    const int side = int(Window::screenSize().height() * 0.0423);
    tickView()->resize(side, side);
}

void BindingListCell::setSelected(bool selected, bool animated)
{
    // Only the table's selection flips the record; the deselect that follows leaves it.
    if (selected) {
        // The tick box changes only when toggleEntry() returns a value; an empty result leaves the
        // box as it was.
        if (const std::optional<bool> ticked = toggleEntry())
            setTicked(*ticked);
    }
    TableViewCell::setSelected(selected, animated);
}

void BindingListCell::showEntry(bool editState, bool selected, const QString& title)
{
    m_title->setText(title);
    setTicked(selected);
    setEditing(editState);
}

void BindingListCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QSize screen = Window::screenSize();
    ImageView* tick = tickView();
    tick->move(int(screen.width() * 0.05), (height() - tick->height()) / 2);
    // On a 320-wide screen the title starts at 40 in edit mode or at 16 outside it, and is 260
    // wide.
    const int x = int(screen.width() * (isEditing() ? 0.125 : 0.05));
    m_title->setGeometry(x, 0, int(screen.width() * 0.8125), height());
}
