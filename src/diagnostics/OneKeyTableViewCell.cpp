/*
 * Builds a one-key check row and draws it from a model shared with the check. The constructor
 * loads the check's resources once and creates the icon, title, three lines and button. setModel
 * first puts every view back with placeViews, then hides and moves lines by which texts are empty,
 * and last styles the button and icon through OneKeyRowLook. The setLable… writers change a label
 * and the same model object together, so their text survives the row being drawn again from that
 * model.
 */
#include "OneKeyTableViewCell.h"

#include "DesignScale.h"
#include "OneKeyRowLook.h"
#include "platform/ResourceOnce.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/ViewFrame.h"

#include <QLabel>

namespace {

// Line 1 of a one-line row keeps to 72 points up to this many characters and takes 82 beyond.
constexpr int kShortLineLength = 40;

QLabel* makeLabel(QWidget* parent, const QString& name, int fontSize)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // Lines carry texts from the router's replies: never read them as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(SystemFont::ofSize(fontSize));
    return label;
}

// With no colour the line is black; fromRgba reads 0xAARRGGBB, so an alpha byte of 0 gives
// invisible text.
void setTextColor(QLabel* label, const std::optional<quint32>& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color ? QColor::fromRgba(*color) : QColor(Qt::black));
    label->setPalette(palette);
}

} // namespace

OneKeyTableViewCell::OneKeyTableViewCell(QWidget* parent)
    : TableViewCell(Style::Value1, ReuseIdentifier, parent)
{
    VESTARO_INIT_RESOURCE_ONCE(OneKeyCheck);
    initViews();
}

void OneKeyTableViewCell::initViews()
{
    QWidget* view = contentView();
    m_titleImg = new ImageView(view);
    m_titleImg->setObjectName(QStringLiteral("titleImg"));
    m_title = makeLabel(view, QStringLiteral("title"), 15);
    m_content1 = makeLabel(view, QStringLiteral("content1"), 10);
    m_content2 = makeLabel(view, QStringLiteral("content2"), 10);
    m_content3 = makeLabel(view, QStringLiteral("content3"), 10);
    m_onClick = new Button(view);
    m_onClick->setObjectName(QStringLiteral("onClick"));
    m_onClick->setFont(SystemFont::ofSize(12));
    // The lambda hands over the button itself, though onClickEvent does not use it.
    connect(m_onClick, &Button::clicked, this, [this] { onClickEvent(m_onClick); });
    using D = DesignScale;
    // The button's x and width are set only here and by a row type's looks; placeViews resets its
    // y alone.
    ViewFrame::setFrame(m_onClick, QRectF(D::screenWidth() - D::w(54), D::h(35), D::w(45), D::h(20)));
    placeViews();
}

void OneKeyTableViewCell::placeViews()
{
    using D = DesignScale;
    const qreal W = D::screenWidth();
    ViewFrame::setFrame(m_titleImg, QRectF(D::w(16), D::w(10), D::h(24), D::h(24)));
    ViewFrame::setFrame(m_title, QRectF(D::w(52), D::h(10), W - D::w(100), D::h(20)));
    ViewFrame::setFrame(m_content1, QRectF(D::w(52), D::h(30), W - D::w(100), D::h(15)));
    ViewFrame::setFrame(m_content2, QRectF(D::w(52), D::h(40), W - D::w(100), D::h(15)));
    ViewFrame::setFrame(m_content3, QRectF(D::w(52), D::h(50), W - D::w(100), D::h(15)));
    // The lines decide the button's y; its x and width are the row type's.
    QRectF button = ViewFrame::frame(m_onClick);
    // Takes back the y of 10 that a one-line row gives the button.
    button.moveTop(D::h(35));
    ViewFrame::setFrame(m_onClick, button);
    // Takes back the right alignment set for a row without _content1.
    m_onClick->setContentAlignment(Qt::AlignHCenter);
    // Shows the lines again that a previous model hid, since cells are reused.
    for (QLabel* line : { m_content1, m_content2, m_content3 }) {
        line->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        line->show();
    }
}

void OneKeyTableViewCell::setModel(std::shared_ptr<OneKeyCheckModel> model)
{
    m_model = std::move(model);
    // A null model returns before drawing: the labels keep the previous row's texts, and later
    // setLable… writes reach only the labels.
    if (!m_model)
        return;
    const OneKeyCheckModel& row = *m_model;
    // Starting from the built frames keeps the shifts below from adding up; without it a reused
    // cell's content1 would drop another 8 points on each setModel.
    placeViews();

    m_title->setText(row._title);

    m_content1->setWordWrap(true);
    m_content1->setText(row._content1);
    setTextColor(m_content1, row._content1Color);
    m_content2->setText(row._content2);
    setTextColor(m_content2, row._content2Color);
    m_content3->setText(row._content3);
    setTextColor(m_content3, row._content3Color);

    if (row._content3.isEmpty())
        m_content3->hide();

    // With H = 568, h(y) = y, so content1 moves from 30 to 38 and content2 from 40 to 56.
    if (!row._content2.isEmpty() && row._content3.isEmpty()) {
        m_content3->hide();
        ViewFrame::setFrame(m_content1, ViewFrame::frame(m_content1).translated(0, 8));
        ViewFrame::setFrame(m_content2, ViewFrame::frame(m_content2).translated(0, 16));
    }

    if (row._content2.isEmpty()) {
        m_content2->hide();
        m_content3->hide();
        m_content1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        QRectF line = ViewFrame::frame(m_content1);
        line.moveTop(15);
        // size() counts UTF-16 code units, so each Chinese character counts as one.
        line.setHeight(row._content1.size() <= kShortLineLength ? 72 : 82);
        ViewFrame::setFrame(m_content1, line);
        QRectF button = ViewFrame::frame(m_onClick);
        button.moveTop(10);
        ViewFrame::setFrame(m_onClick, button);
    }

    // Hides all three lines whatever the other texts hold, leaving only the title and the button.
    if (row._content1.isEmpty()) {
        m_content1->hide();
        m_content2->hide();
        m_content3->hide();
        m_onClick->setContentAlignment(Qt::AlignRight);
    }

    m_onClick->setContentMode(Button::ContentMode::ScaleAspectFit);

    // Runs last, so a type's frame and alignment win over the ones set above; a type with no
    // alignment keeps the right alignment of a row without _content1.
    applyIconType(row._iconType);
}

void OneKeyTableViewCell::applyIconType(qint64 type)
{
    OneKeyRowLook::apply(type, m_onClick, m_titleImg);
}

void OneKeyTableViewCell::setLable1Text(const QString& text, quint32 color)
{
    m_content1->setText(text);
    setTextColor(m_content1, color);
    // With no model only the label changes, and the text is lost when the row is next drawn.
    if (m_model) {
        m_model->_content1 = text;
        m_model->_content1Color = color;
    }
}

void OneKeyTableViewCell::setLable2Text(const QString& text, quint32 color)
{
    m_content2->setText(text);
    setTextColor(m_content2, color);
    if (m_model) {
        m_model->_content2 = text;
        m_model->_content2Color = color;
    }
}

void OneKeyTableViewCell::setLable3Text(const QString& text, quint32 color)
{
    m_content3->setText(text);
    setTextColor(m_content3, color);
    if (m_model) {
        m_model->_content3 = text;
        m_model->_content3Color = color;
    }
}

void OneKeyTableViewCell::onClickEvent(Button* sender)
{
    Q_UNUSED(sender);
    // The screen may have gone while its row was still on show.
    if (OneKeyCheckDelegate* delegate = m_delegate.get(); delegate && m_model)
        delegate->selectButtonType(m_model->_title);
}
