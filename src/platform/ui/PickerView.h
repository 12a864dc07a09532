#pragma once

#include "PickerViewDataSource.h"
#include "PickerViewDelegate.h"
#include "platform/WeakDelegate.h"

#include <QList>
#include <QWidget>

// The phone's spinning-wheel picker: one wheel per component, centred side by side, with the chosen
// rows in a band across the middle. The user turns a wheel with the mouse wheel, by dragging it or by
// clicking a row; it then snaps onto a row in 0.25 s, and once it has settled on a new row the
// delegate hears didSelectRow. selectRow() turns it from code and tells nobody. A disabled picker takes
// no input.
//
// Rows are read from the data source when first needed and again on reload; a reload keeps each
// wheel's row within its new count.
class PickerView final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int SnapMs = 250;

    explicit PickerView(QWidget* parent = nullptr);
    ~PickerView() override;

    void setDataSource(PickerViewDataSource* dataSource);
    PickerViewDataSource* dataSource() const { return m_dataSource.get(); }
    void setDelegate(PickerViewDelegate* delegate);
    PickerViewDelegate* delegate() const { return m_delegate.get(); }

    int numberOfComponents() const;
    int numberOfRowsInComponent(int component) const;
    void reloadAllComponents();
    void reloadComponent(int component);

    void selectRow(int row, int component, bool animated);
    // -1 when the wheel has no rows.
    int selectedRowInComponent(int component) const;

    // Where a wheel is drawn, in the picker's coordinates.
    QRect rectForComponent(int component) const;
    int rowHeightForComponent(int component) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Wheel
    {
        int rows = 0;
        int selected = 0; // where it is or is snapping to
        qreal snapFrom = 0.0;
        bool userTurn = false; // the running move was the user's
        int turnStartRow = 0; // where the user's turn began
        int wheelDelta = 0; // mouse-wheel angle not yet a whole row
    };

    void ensureLoaded() const;
    void load(int component, Wheel& wheel) const;
    // The row under the band as a fraction while a wheel moves.
    qreal position(int component) const;
    void moveTo(int component, int row, bool animated, bool byUser);
    void moveFrom(int component, qreal from, int row, bool animated, bool byUser);
    void settle(int component);
    void beginUserTurn(int component);
    int componentAt(const QPoint& point) const;

    WeakDelegate<PickerViewDataSource> m_dataSource;
    WeakDelegate<PickerViewDelegate> m_delegate;
    mutable QList<Wheel> m_wheels;
    mutable bool m_loaded = false;

    int m_pressedComponent = -1;
    QPoint m_pressAt;
    bool m_dragging = false;
    qreal m_dragStart = 0.0;
    qreal m_dragPosition = 0.0;
};
