#pragma once

#include "OneKeyCheckDelegate.h"
#include "app/BaseViewController.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "service/loaders/OneKeyCheckChain.h"

#include <QPointer>

#include <array>
#include <memory>

class Button;
class CircleProgressView;
class ImageView;
class OneKeyTableViewCell;
class QLabel;
class RepeatingTimer;
class TableView;
struct OneKeyCheckModel;

// "一键体检": runs OneKeyCheckChain, counts its score up in an animated header whose colour follows
// the score, lists the checks with their fix-it buttons and offers "重新检测" once the run is over.
//
// The header (titleView) is laid out on a 320 × 568 design (DesignScale); its ring turns while
// starCheck holds, and 1 s after the run it collapses to a third of its height, the final score moving
// into the middle of what is left and "重新检测" to its right, the two never crossing.
// Rows mirror the chain's: a row's lines reach its model at the outcome; the two password rows also
// write through their visible cell, and a shown type restyles the visible cell 500 ms later.
// The run holds the screen until it ends, so a screen left mid-run is freed only then.
class OneKeyCheckViewController final : public BaseViewController,
                                        public TableViewDataSource,
                                        public TableViewDelegate,
                                        public OneKeyCheckDelegate,
                                        public OneKeyCheckChain::Client
{
    Q_OBJECT
public:
    OneKeyCheckViewController();
    ~OneKeyCheckViewController() override;

    // Title bar colour by score: ≤ 29 red, 30–69 orange, ≥ 70 green.
    static QColor headColorForScore(int score);

    void resetCheck();
    void selectButtonType(const QString& title) override;
    void changeProgressValue();
    void changHeadViewBackground(int score);

    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    std::optional<int> heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

    TableView* tableView() const { return m_tableView; }
    QWidget* titleView() const { return m_titleView; }
    QWidget* headView() const { return m_headView; }
    CircleProgressView* progressView() const { return m_progressView; }
    ImageView* pointImg() const { return m_pointImg; }
    QWidget* scoreView() const { return m_scoreView; }
    QLabel* scoreLable() const { return m_scoreLable; }
    Button* reCheckBtn() const { return m_reCheckBtn; }
    QLabel* checkProject() const { return m_checkProject; }
    const OneKeyCheckChain& chain() const { return *m_chain; }
    std::shared_ptr<OneKeyCheckModel> rowModel(int row) const { return m_dataArray.at(row); }
    int showScore() const { return m_showScore; }
    // The header tick (changeProgressValue).
    RepeatingTimer* circleTimer() const { return m_circleTimer; }
    bool starCheck() const { return m_starCheck; }
    int loadingInt() const { return m_loadingInt; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void checkStarted(const QString& text, int spinTag) override;
    void checkFinished(OneKeyCheckChain::Row row, bool shown, const NetStateModel* internet) override;
    void runEnded() override;

    void createTableHeadView();
    void initOneKeyCheckModel();
    void mirrorRow(int row);
    void oneKeyCheckForNetWork();
    void refreshTableView();
    OneKeyTableViewCell* visibleCell(int row) const;
    void startCellAnimations(OneKeyTableViewCell* cell, int imgInt);
    void stopAnimation();
    void changeOneCheckCellView(OneKeyTableViewCell* cell, qint64 iconType);
    void placePoint(double value);

    std::shared_ptr<OneKeyCheckChain> m_chain;
    std::array<std::shared_ptr<OneKeyCheckModel>, OneKeyCheckChain::RowCount> m_dataArray;
    TableView* m_tableView = nullptr;
    QWidget* m_titleView = nullptr;
    QWidget* m_headView = nullptr;
    CircleProgressView* m_progressView = nullptr;
    ImageView* m_pointImg = nullptr;
    QWidget* m_scoreView = nullptr;
    QLabel* m_scoreLable = nullptr;
    QLabel* m_scoreTextLable = nullptr;
    Button* m_reCheckBtn = nullptr;
    QLabel* m_checkProject = nullptr;
    RepeatingTimer* m_circleTimer = nullptr;
    RepeatingTimer* m_timer = nullptr;
    QRectF m_pointFrame;
    int m_showScore = 0;
    bool m_starCheck = false;
    int m_imgInt = 0;
    int m_loadingInt = 0;
    // Where the spinning icon is headed: a newer turn stops the running one where it stands.
    qreal m_spinTarget = 0;
};
