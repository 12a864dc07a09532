/*
 * Builds and lays out one switcher row: a plain-text name label on the left and a check image on
 * the right, both inside the content view. setModel fills the label from the entry. For the
 * managed router, as RouterDropdownMenuView::isCurrentRouter decides, it turns the name theme
 * orange and shows the check. Other rows get the normal grey and no check. Each change of content
 * runs layoutSubviews again, so the label's width follows the check's place.
 */
#include "RouterListTableViewCell.h"

#include "RouterDropdownMenuView.h"
#include "app/BaseViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SystemFont.h"

#include <QLabel>

namespace {

constexpr int kTitleFontSize = 16;
constexpr int kGap = 10;

void setLabelColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

RouterListTableViewCell::RouterListTableViewCell(QWidget* parent)
    : TableViewCell(Style::Default, QString::fromLatin1(ReuseIdentifier), parent)
{
    m_title = new QLabel(contentView());
    m_title->setObjectName(QStringLiteral("title"));
    // Router names come from the cloud and the router itself: never markup.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(SystemFont::ofSize(kTitleFontSize));
    setLabelColor(m_title, normalTextColor());

    m_selectView = new ImageView(QStringLiteral("RouterDropdownMenuView.bundle/router_list_check.png"), contentView());
    m_selectView->setObjectName(QStringLiteral("selectView"));
    // Hidden until setModel meets the managed router, but its geometry still counts in
    // layoutSubviews, so every title leaves room for it.
    m_selectView->hide();
    // Lays the row out now that both views exist; the base's earlier call returned early.
    layoutSubviews();
}

QColor RouterListTableViewCell::normalTextColor()
{
    return QColor(51, 51, 51);
}

QString RouterListTableViewCell::routerTitle(const RouterModList& entry)
{
    const QString name = RouterDropdownMenuView::routerTitle(entry);
    // Only types 1 and 2 get the suffix; any other type shows the bare name, which may be empty.
    if (entry.type == 1 || entry.type == 2)
        return name + QStringLiteral(" (本地）");
    return name;
}

void RouterListTableViewCell::setModel(const RouterModList& entry)
{
    m_title->setText(routerTitle(entry));
    const bool current = RouterDropdownMenuView::isCurrentRouter(entry);
    // Both colours are set on every call, so a second setModel with another entry clears an
    // earlier orange.
    setLabelColor(m_title, current ? BaseViewController::themeOrange() : normalTextColor());
    m_selectView->setVisible(current);
    layoutSubviews();
}

void RouterListTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // Called by the base while it is being made, before the row's own views exist.
    if (!m_title || !m_selectView)
        return;
    const QWidget* content = contentView();
    const int h = content->height();
    // The check sits Margin from the right edge, centred vertically: with content 320 × 44, a 20 ×
    // 20 check and a Margin of 15, it lands at (285, 12).
    m_selectView->move(content->width() - Margin - m_selectView->width(), (h - m_selectView->height()) / 2);
    // With those numbers the title runs from 15 to 10 short of the check: 285 − 10 − 15 = 260
    // wide; qMax keeps the width at 0 when the content is too narrow.
    m_title->setGeometry(Margin, 0, qMax(0, m_selectView->x() - kGap - Margin), h);
}
