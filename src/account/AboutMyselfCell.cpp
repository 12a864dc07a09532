/*
 * Builds and fills the About screen's two-label row. The constructor creates both labels in the
 * content view. setModel copies a model's texts and chooses the content colour. layoutSubviews
 * places the labels by the row's current size.
 */
#include "AboutMyselfCell.h"

#include "app/BaseViewController.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TableView.h"

#include <QLabel>

namespace {

// The label shows plain text only, and vertical centring is added to whatever horizontal alignment
// the caller passes.
QLabel* makeLabel(QWidget* parent, const QString& name, Qt::Alignment alignment)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(SystemFont::ofSize(15));
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

// Colour is changed through the palette's WindowText role, which a QLabel uses for its text.
void setTextColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

AboutMyselfCell::AboutMyselfCell(QWidget* parent)
    : TableViewCell(Style::Default, ReuseIdentifier, parent)
{
    m_title = makeLabel(contentView(), QStringLiteral("title"), Qt::AlignLeft);
    setTextColor(m_title, Qt::black);
    m_content = makeLabel(contentView(), QStringLiteral("content"), Qt::AlignRight);
    setTextColor(m_content, defaultContentColor());
    layoutSubviews();
}

AboutMyselfCell::~AboutMyselfCell() = default;

AboutMyselfCell* AboutMyselfCell::cellWithTableView(TableView* tableView)
{
    // A cell the pool holds under this identifier but of another class fails the cast, and a new
    // cell is made instead.
    if (auto* cell = qobject_cast<AboutMyselfCell*>(tableView->dequeueReusableCell(ReuseIdentifier)))
        return cell;
    return new AboutMyselfCell;
}

QColor AboutMyselfCell::defaultContentColor()
{
    return QColor(102, 102, 102);
}

void AboutMyselfCell::setModel(const AboutMyselfModel& model)
{
    m_title->setText(model.title);
    m_content->setText(model.content);
    // A pooled cell may come from an orange row.
    setTextColor(m_content, model.isBlackColor ? defaultContentColor() : BaseViewController::themeOrange());
}

void AboutMyselfCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // Returns while either label is missing; QPointer also reads null after a label has been
    // deleted.
    if (!m_title || !m_content)
        return;
    const int h = height();
    m_title->setGeometry(15, 0, 100, h);
    // For a 320-wide row, content spans x 115 to 305, which is 190 wide. qMax keeps the width at 0
    // for rows narrower than 130.
    m_content->setGeometry(115, 0, qMax(0, width() - 130), h);
}
