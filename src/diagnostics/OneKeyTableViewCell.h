#pragma once

#include "OneKeyCheckDelegate.h"
#include "app/rows/OneKeyCheckModel.h"
#include "platform/WeakDelegate.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

class Button;
class ImageView;
class QLabel;

// A row of the one-key check: icon, title, up to three result lines and a button at the right whose
// looks follow the row type (OneKeyRowLook). Laid out on the 320 × 568 design (W the screen width,
// w(x) = x·W/320, h(y) = y·H/568); the check makes the rows 90 high, or 51 for one-line rows:
//
//   view       frame                                  font
//   titleImg   w(16), w(10), h(24), h(24)             -     (no picture at first)
//   title      w(52), h(10), W − w(100), h(20)        15
//   content1   w(52), h(30), W − w(100), h(15)        10    (wraps)
//   content2   w(52), h(40), W − w(100), h(15)        10
//   content3   w(52), h(50), W − w(100), h(15)        10
//   onClick    W − w(54), h(35), w(45), h(20)         12    (wide types: W − w(129), w(120) wide)
//
// setModel() draws the row from its model, in this order:
//   1. title shows _title;
//   2. the lines show their texts in their colours (no colour: black);
//   3. no _content3: content3 hidden;
//   4. _content2 but no _content3: the two lines spread over the room of three (content1 8 points
//      lower, content2 16 points lower);
//   5. no _content2: content2 and content3 hidden, content1 left-aligned at (same x, 15, same width,
//      72 for at most 40 characters, else 82) so a long advice wraps over the row; the button at y 10;
//   6. no _content1: all three lines hidden, the button's content right-aligned;
//   7. the button's picture scales to fit, keeping its proportions;
//   8. the button and icon take the looks of _iconType.
// The lines are placed from their built frames each time, so a second setModel() starts afresh; the
// looks of a row type stay until another type's replace them.
//
// The model is the check's own row object: line writes through the setLable… operations land in it.
class OneKeyTableViewCell final : public TableViewCell
{
    Q_OBJECT
public:
    static inline const QString ReuseIdentifier = QStringLiteral("OneKeyTableViewCell");
    static constexpr int Height = 90;
    static constexpr int OneLineHeight = 51;

    // A value-1 row with the identifier "OneKeyTableViewCell", its views built (initViews).
    explicit OneKeyTableViewCell(QWidget* parent = nullptr);

    void setModel(std::shared_ptr<OneKeyCheckModel> model);
    std::shared_ptr<OneKeyCheckModel> model() const { return m_model; }
    void setDelegate(OneKeyCheckDelegate* delegate) { m_delegate.reset(delegate); }
    OneKeyCheckDelegate* delegate() const { return m_delegate.get(); }

    ImageView* titleImg() const { return m_titleImg; }
    QLabel* title() const { return m_title; }
    QLabel* content1() const { return m_content1; }
    QLabel* content2() const { return m_content2; }
    QLabel* content3() const { return m_content3; }
    Button* onClick() const { return m_onClick; }

    // Text and colour (0xAARRGGBB) of line 1, 2 or 3, on the label and into the model; no frame or
    // visibility changes.
    void setLable1Text(const QString& text, quint32 color);
    void setLable2Text(const QString& text, quint32 color);
    void setLable3Text(const QString& text, quint32 color);

    // The button's action (touch up inside): the delegate hears the row's title.
    void onClickEvent(Button* sender);

    // Button and icon take the looks of a row type; the lines and the model stay as they are. The check
    // restyles a shown row with it.
    void applyIconType(qint64 type);

private:
    void initViews();
    // The lines at their built places, all shown; the button back at its built y and alignment.
    void placeViews();

    ImageView* m_titleImg = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_content1 = nullptr;
    QLabel* m_content2 = nullptr;
    QLabel* m_content3 = nullptr;
    Button* m_onClick = nullptr;
    std::shared_ptr<OneKeyCheckModel> m_model;
    WeakDelegate<OneKeyCheckDelegate> m_delegate;
};
