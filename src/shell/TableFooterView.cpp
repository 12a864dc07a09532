/*
 * Fills the footer's whole frame with theme orange through an auto-filled palette background; the
 * title argument is ignored.
 */
#include "TableFooterView.h"

#include "app/BaseViewController.h"

#include <QPalette>

TableFooterView::TableFooterView(const QRect& frame, const QString& title, QWidget* parent)
    : QWidget(parent)
{
    Q_UNUSED(title);
    setGeometry(frame);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, BaseViewController::themeOrange());
    setPalette(colours);
}
