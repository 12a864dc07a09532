#pragma once

#include <QColor>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

class ImageView;
class QLabel;
class TableView;

// A table row. Its labels and picture sit in the content view, which the accessory narrows; rows of
// their own add their views there and place them in layoutSubviews(), which runs after every resize
// and every setter of this class. In edit mode a tick box shows at the left; the content view stays
// where it is, so rows move their own labels. A row that paints calls the base paintEvent first:
// it fills the whole row (an opaque row spares the table painting under it). Its labels show plain
// text, never markup.
class TableViewCell : public QWidget
{
    Q_OBJECT
public:
    // Default: one label. Value1: the detail grey and right-aligned on the same line. Subtitle: the
    // detail in 12 pt under the title.
    enum class Style { Default, Value1, Subtitle };
    enum class AccessoryType { None, DisclosureIndicator, Checkmark };
    enum class SelectionStyle { None, Default };

    static constexpr int Margin = 15;
    static constexpr int DefaultHeight = 44;

    explicit TableViewCell(Style style = Style::Default, const QString& reuseIdentifier = {},
                           QWidget* parent = nullptr);
    ~TableViewCell() override;

    Style style() const { return m_style; }
    QString reuseIdentifier() const { return m_reuseIdentifier; }

    QWidget* contentView() const { return m_contentView; }
    QLabel* textLabel();
    // Shown in the Value1 and Subtitle styles only.
    QLabel* detailTextLabel();
    ImageView* imageView();

    void setAccessoryType(AccessoryType type);
    AccessoryType accessoryType() const { return m_accessoryType; }
    // The cell takes ownership; it stands in for the accessory type. Null removes it.
    void setAccessoryView(QWidget* view);
    QWidget* accessoryView() const { return m_accessoryView; }

    void setSelectionStyle(SelectionStyle style);
    SelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setBackgroundColor(const QColor& color);
    QColor backgroundColor() const { return m_backgroundColor; }

    // Rows that mark records on selection override this and call the base. An animated deselect fades
    // the selection colour out over 0.25 s.
    virtual void setSelected(bool selected, bool animated);
    bool isSelected() const { return m_selected; }
    // Lit while the finger is down on the row.
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }

    // Edit mode: the tick box shows, ticked or not.
    void setEditing(bool editing);
    bool isEditing() const { return m_editing; }
    void setTicked(bool ticked);
    bool isTicked() const { return m_ticked; }
    // "tickBox": placed at x 15, centred in the height, unless the row moved it.
    ImageView* tickView();

    // Called by the table before a pooled cell is handed out again: no selection, no highlight, not
    // editing. Rows that keep state of their own override it and call the base.
    virtual void prepareForReuse();

    virtual void layoutSubviews();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TableView;

    // How lit the row is: 1 selected or highlighted, falling to 0 in an animated deselect.
    void setLit(qreal lit);
    void updateLit(bool animated);
    // Where the accessory goes; empty without one.
    QRect accessoryRect() const;
    void setSeparator(bool shown, const QColor& color, int inset);

    Style m_style;
    QString m_reuseIdentifier;
    QWidget* m_contentView = nullptr;
    QLabel* m_textLabel = nullptr;
    QLabel* m_detailTextLabel = nullptr;
    ImageView* m_imageView = nullptr;
    QSize m_imageAutoSize;
    ImageView* m_tickView = nullptr;
    QPoint m_tickPlacedAt { -1, -1 };
    AccessoryType m_accessoryType = AccessoryType::None;
    QPointer<QWidget> m_accessoryView;
    SelectionStyle m_selectionStyle = SelectionStyle::Default;
    QColor m_backgroundColor = Qt::white;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_editing = false;
    bool m_ticked = false;
    qreal m_lit = 0;
    bool m_separatorShown = false;
    QColor m_separatorColor;
    int m_separatorInset = Margin;
    bool m_laidOut = false;
};
