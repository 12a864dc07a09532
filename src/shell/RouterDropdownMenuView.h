#pragma once

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "service/records/cloud/RouterModList.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class Button;
class ImageView;
class TableView;
class Window;

// The home screen's title: the managed router's name with a small arrow. A tap on it drops the list
// of routers from under the navigation bar over a dimmed backdrop; a tap on a row closes the list and
// hands the row to selectedAtIndex.
//
// The dropped list lives in wrapperView(), which is placed in the window (it must cover the screen
// under the bar) although the switcher owns it: it enters the window with the switcher, leaves with
// it, and is destroyed with it. When the switcher is only hidden and shown again at once (the bar
// refreshing its items) the list stays as it was; when it stays out of its window (a screen covers the
// home screen, or it is popped) the list settles closed on the next turn of the loop.
//
//   list up     wrapper hidden, backdrop opacity 0, rows above the wrapper, arrow down
//   list down   wrapper shown, backdrop opacity backgroundAlpha, rows from the wrapper's top, arrow up
//
// Opening and closing move the rows on a spring (1.5 × animationDuration) and turn the arrow half a
// turn (animationDuration). Both buttons are disabled while a close runs, so a tap on the title then
// does nothing; an opening enables them as it starts, so a tap during it closes again.
class RouterDropdownMenuView final : public QWidget, public TableViewDataSource, public TableViewDelegate
{
    Q_OBJECT
public:
    using SelectedAtIndex = std::function<void(int row, const QList<RouterModList>& titles)>;

    static constexpr int ClickButtonWidth = 200;
    static constexpr int ClickButtonHeight = 40;
    // The coloured band above the rows: it fills what the spring's overshoot uncovers.
    static constexpr int HeaderBandHeight = 300;
    // A scroll of the dropped list past this offset closes it.
    static constexpr int CloseOffset = 44;

    explicit RouterDropdownMenuView(const QRect& frame = {}, QWidget* parent = nullptr);
    ~RouterDropdownMenuView() override;

    // The name a router goes by: its nickname, else its model text, else empty.
    static QString routerTitle(const RouterModList& entry);
    // The entry of the managed router: its MacAdd is routerMac of the app state, as exact text.
    static bool isCurrentRouter(const RouterModList& entry);

    // Replaces the routers, sets the title and reloads the rows.
    void loadingList(const QList<RouterModList>& list);
    QList<RouterModList> titles() const { return m_titles; }
    // One router: its name, whichever is managed. Otherwise the name of the managed router's entry
    // (the last one when several match); no match leaves the title as it was.
    void showButtonTitle();

    bool isMenuShow() const { return m_isMenuShow; }
    // Opens or closes the list; nothing happens when the value is unchanged.
    void setIsMenuShow(bool show);
    // The title's action: toggles the list.
    void handleTapOnTitleButton();
    // A tap in the dropped area outside a row.
    void handleTap();
    void showMenu();
    // Also called from outside (the home screen closes the list before it opens another screen).
    void hideMenu();

    int selectedIndex() const { return m_selectedIndex; }
    // A new index also takes that router's name as the title; in every case the list closes.
    void setSelectedIndex(int index);
    // From selectedAtIndex, while it runs: the home did not take the row just chosen, so the index and
    // the title go back to what they were before that choice. The rows are drawn again in any case.
    void cancelSelection();
    // Marks the entry of this row as selected, every other one not, and reloads the rows.
    void selectCellIndexPath(const IndexPath& indexPath);

    SelectedAtIndex selectedAtIndex() const { return m_selectedAtIndex; }
    void setSelectedAtIndex(SelectedAtIndex callback) { m_selectedAtIndex = std::move(callback); }

    // The dropped list's width; 0 (the default) makes it as wide as the window. Read as listWidth(),
    // as width() is the view's own. Values below 80 are refused with a log line.
    double listWidth() const { return m_width; }
    void setWidth(double width);
    double cellHeight() const { return m_cellHeight; }
    void setCellHeight(double height) { m_cellHeight = height; }
    double animationDuration() const { return m_animationDuration; }
    void setAnimationDuration(double seconds) { m_animationDuration = seconds; }
    double backgroundAlpha() const { return m_backgroundAlpha; }
    void setBackgroundAlpha(double alpha) { m_backgroundAlpha = alpha; }
    QColor cellColor() const { return m_cellColor; }
    void setCellColor(const QColor& color) { m_cellColor = color; }
    QColor cellSeparatorColor() const { return m_cellSeparatorColor; }
    void setCellSeparatorColor(const QColor& color);
    // Kept for callers; the rows draw their own check mark.
    QColor cellAccessoryCheckmarkColor() const { return m_cellAccessoryCheckmarkColor; }
    void setCellAccessoryCheckmarkColor(const QColor& color) { m_cellAccessoryCheckmarkColor = color; }
    // The colour a title button made afterwards would get. The title button is made with the switcher,
    // so setting it turns the existing title white (the home screen relies on a white title).
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    QFont textFont() const { return m_textFont; }
    void setTextFont(const QFont& font);

    // Made on first use. The first three are the switcher's own subviews.
    Button* titleButton();
    ImageView* arrowImageView();
    Button* onClickButton();
    QWidget* wrapperView();
    QWidget* backgroundView();
    TableView* tableView();

    // Only logs; nothing calls it.
    void orientChange();

    // TableViewDataSource
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    // TableViewDelegate
    std::optional<int> heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setTitleText(const QString& text);
    void layoutTitle();
    // Window placement: the wrapper under the navigation bar, the backdrop over it, the table in the
    // open or closed position.
    void didMoveToWindow(Window* window);
    void leaveWindow();
    void settleClosedIfAway();
    void placeWrapper();
    void placeTable();
    QRectF tableFrame(bool open) const;
    // The list up at once: no animation running, the wrapper hidden, the buttons enabled.
    void settleClosed();
    void setButtonsEnabled(bool enabled);
    void turnArrow(bool up);
    bool shouldReceiveTouch(QWidget* touched) const;
    void contentOffsetChanged(const QPoint& offset);

    QList<RouterModList> m_titles;
    bool m_isMenuShow = false;
    int m_selectedIndex = 0;
    // The index and title before the row choice whose handler is running, for cancelSelection().
    std::optional<std::pair<int, QString>> m_beforeChoice;
    SelectedAtIndex m_selectedAtIndex;
    double m_width = 0;
    double m_cellHeight = 44;
    double m_animationDuration = 0.4;
    double m_backgroundAlpha = 0.3;
    QColor m_cellColor = QColor::fromRgbF(0.296f, 0.613f, 1.0f);
    QColor m_cellSeparatorColor = Qt::white;
    QColor m_cellAccessoryCheckmarkColor = Qt::white;
    QColor m_textColor = Qt::white;
    QFont m_textFont;

    Button* m_titleButton = nullptr;
    ImageView* m_arrowImageView = nullptr;
    Button* m_onClickButton = nullptr;
    // In the window while the switcher is; the window deletes it should it go first.
    QPointer<QWidget> m_wrapperView;
    QPointer<QWidget> m_backgroundView;
    QPointer<TableView> m_tableView;
    QPointer<QWidget> m_headerBand;

    QPointer<Window> m_window;
    QPointer<QWidget> m_barView;
    // The wrapper shows from an opening until its closing has completed.
    bool m_wrapperShown = false;
    // Left the window; settles closed on the next turn unless it is back by then.
    bool m_awayPending = false;
    // The arrow's turn as it ends up, in degrees: a multiple of 360 points down.
    qreal m_arrowTurn = 0;
    // Counts openings and closings, so that only the latest closing's completion acts.
    quint64 m_motion = 0;
};
