#pragma once

#include "platform/ui/Button.h"
#include "service/records/router/ParentLockListModel.h"

#include <QList>
#include <QPointer>

#include <functional>

class BaseViewController;
class QWidget;

// The bar buttons both parental lists share: the back button (or "取消" in edit mode) on the left, and on
// the right "编辑" with "添加" (or "删除" in edit mode) as the rightmost. The left button calls the
// screen's back(), the rightmost its afterConfigurationFinished(), "编辑" the given function.
class ParentEditBar final
{
public:
    static constexpr int DeleteWidth = 40;
    static constexpr int MarkedDeleteWidth = 60;

    // sideWidth: the size the two right buttons start with.
    ParentEditBar(BaseViewController* screen, int sideWidth, std::function<void()> edit);

    Button* leftBtn() const { return m_leftBtn; }
    Button* editBtn() const { return m_editBtn; }
    Button* rightBtn() const { return m_rightBtn; }

    // Edit mode with marked rows marked: "删除(n)" orange, enabled and 60 pt wide for n > 0, "删除" grey,
    // disabled and 40 pt wide for none; "取消" on the left and "编辑" hidden.
    void changeButtonStats(int marked);
    // The rules of a delete request, highest Num first (digit runs compared by value: "11" before "5"),
    // and their "Num" list.
    static QList<ParentLockListModel> highestFirst(QList<ParentLockListModel> rules);
    static QString deleDeviceNum(const QList<ParentLockListModel>& rules);

    // Normal mode: "添加" orange and enabled, the back image, "编辑" shown, the right button 40 pt wide.
    void restore();

private:
    void setRightWidth(int width);

    QPointer<Button> m_leftBtn;
    QPointer<Button> m_editBtn;
    QPointer<Button> m_rightBtn;
    QPointer<QWidget> m_side;
    int m_sideWidth = 40;
};
