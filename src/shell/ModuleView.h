#pragma once

#include "ModuleViewItemClickDelegate.h"
#include "app/rows/FunctionModel.h"
#include "platform/WeakDelegate.h"

#include <QList>
#include <QWidget>

class Button;

// The home screen's module grid: always eight cells, four across and two down, over a band left empty
// at the bottom (100/568 of the screen's height). Each cell is a button tagged 0 to 7 holding an icon
// (image view tagged 100 + index) and a title (label tagged 200 + index). Cell i shows module i of the
// list; modules past the eighth get no cell, and before the first list the cells are empty.
class ModuleView final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int CellCount = 8;
    static constexpr int Columns = 4;
    static constexpr int ImageTagBase = 100;
    static constexpr int LabelTagBase = 200;
    static constexpr int TitleFontSize = 14;

    explicit ModuleView(const QRect& frame, QWidget* parent = nullptr);

    ModuleViewItemClickDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(ModuleViewItemClickDelegate* delegate) { m_delegate.reset(delegate); }

    const QList<FunctionModel>& functionArray() const { return m_functionArray; }
    int itemW() const { return m_itemW; }
    int itemH() const { return m_itemH; }
    // Cell i: the button tagged i.
    Button* cell(int index) const;

    // Keeps the list, shows its first eight modules and lays the cells out again.
    void loadingFunction(const QList<FunctionModel>& list);
    void layoutSubviews();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void addAllViews();
    void itemImageAndLabelFrame(Button* cell);
    void onClickEvent(const Button* cell);

    WeakDelegate<ModuleViewItemClickDelegate> m_delegate;
    QList<FunctionModel> m_functionArray;
    QList<Button*> m_cells;
    int m_itemW = 0;
    int m_itemH = 0;
};
