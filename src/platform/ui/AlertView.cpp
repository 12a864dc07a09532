/*
 * Builds an alert card with its wrapped plain-text title and message above its buttons. Alerts
 * stack as direct children of one dimming layer per key window, found by its object name. show
 * parents the alert to that layer, creating the layer on first use; showNewest then keeps only the
 * last child visible and centred, and hides the layer when no alert is left. A tap or a dismiss
 * goes through finish, which detaches the alert, shows whichever alert is now last, and frees it
 * later. m_closed makes finish run only once per alert.
 */
#include "AlertView.h"

#include "SystemFont.h"
#include "ViewTag.h"
#include "Window.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kAlertWidth = 270;
const QString kLayerName = QStringLiteral("alertLayer");

// Dims the window under the alerts and keeps taps from reaching the screens.
class AlertLayer final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, 102)); }
    // The empty handlers swallow presses and releases so they never reach the screens beneath; a
    // tap outside the alert does not dismiss it.
    void mousePressEvent(QMouseEvent*) override { }
    void mouseReleaseEvent(QMouseEvent*) override { }
};

QWidget* alertLayer(Window* window, bool create)
{
    // Looking the layer up by name on the window lets every alert on one window share the same
    // layer.
    QWidget* layer = window->overlayLayer(kLayerName);
    if (!layer && create) {
        layer = new AlertLayer;
        layer->setObjectName(kLayerName);
        window->addOverlayLayer(layer, Window::OverlayLevel::Alert);
    }
    return layer;
}

QList<AlertView*> alertsIn(QWidget* layer)
{
    return layer ? layer->findChildren<AlertView*>(Qt::FindDirectChildrenOnly) : QList<AlertView*>();
}

// Only the newest alert is visible; the layer goes when no alert is left.
void showNewest(QWidget* layer)
{
    const QList<AlertView*> alerts = alertsIn(layer);
    for (AlertView* alert : alerts)
        alert->setVisible(alert == alerts.last());
    if (!alerts.isEmpty()) {
        AlertView* top = alerts.last();
        // The width is fixed but the height comes from the labels and buttons, so the size is
        // settled before the alert is centred by integer division.
        top->adjustSize();
        top->move((layer->width() - top->width()) / 2, (layer->height() - top->height()) / 2);
        top->raise();
    }
    layer->setVisible(!alerts.isEmpty());
}

} // namespace

AlertView::AlertView(const QString& title, const QString& message, AlertViewDelegate* delegate,
                     const QString& cancelButtonTitle, const QStringList& otherButtonTitles)
    : m_title(title)
    , m_message(message)
    , m_hasCancel(!cancelButtonTitle.isEmpty())
    , m_delegate(delegate)
{
    setObjectName(QStringLiteral("alertView"));
    // When there is a cancel title it takes index 0 and the other titles follow from 1; without
    // one, the others start at 0.
    if (m_hasCancel)
        m_buttonTitles << cancelButtonTitle;
    m_buttonTitles << otherButtonTitles;
    build();
}

qint64 AlertView::tag() const
{
    return ViewTag::tag(this);
}

void AlertView::setTag(qint64 tag)
{
    ViewTag::setTag(this, tag);
}

QAbstractButton* AlertView::button(int index) const
{
    return m_buttons.value(index);
}

void AlertView::build()
{
    setFixedWidth(kAlertWidth);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(16, 20, 16, 20);
    texts->setSpacing(6);
    // An empty title or message adds no label at all, so the padding wraps only the text that is
    // there.
    auto addLabel = [&](const QString& text, const QFont& font, const char* name) {
        if (text.isEmpty())
            return;
        auto* label = new QLabel(text, this);
        label->setObjectName(QLatin1String(name));
        // Titles and messages may come from outside (push payloads, replies): never read as markup.
        label->setTextFormat(Qt::PlainText);
        label->setFont(font);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        texts->addWidget(label);
    };
    addLabel(m_title, SystemFont::boldOfSize(17), "alertTitle");
    addLabel(m_message, SystemFont::ofSize(13), "alertMessage");
    column->addLayout(texts);

    // Two buttons sit side by side, cancel on the left; otherwise one per row, cancel last.
    const bool sideBySide = m_buttonTitles.size() == 2;
    QBoxLayout* buttons = sideBySide ? static_cast<QBoxLayout*>(new QHBoxLayout) : new QVBoxLayout;
    buttons->setSpacing(1);
    QList<int> order;
    for (int i = 0; i < m_buttonTitles.size(); ++i)
        order << i;
    // Only the visual order changes: cancel plus two others give order [0,1,2], moved to [1,2,0],
    // so cancel shows last but keeps index 0. With exactly two buttons, cancel stays on the left.
    if (m_hasCancel && !sideBySide && order.size() > 1)
        order.move(0, order.size() - 1);
    for (int i = 0; i < m_buttonTitles.size(); ++i) {
        auto* button = new QPushButton(m_buttonTitles.at(i), this);
        button->setObjectName(QStringLiteral("alertButton%1").arg(i));
        button->setFlat(true);
        button->setFixedHeight(44);
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(m_hasCancel && i == 0 ? SystemFont::boldOfSize(17) : SystemFont::ofSize(17));
        button->setStyleSheet(QStringLiteral("QPushButton { color: rgb(0,122,255); border: none;"
                                             " border-top: 1px solid rgb(219,219,223); background: transparent; }"
                                             "QPushButton:pressed { background: rgb(230,230,230); }"));
        // The captured index is the position in m_buttonTitles, not the button's place on screen.
        connect(button, &QPushButton::clicked, this, [this, i] { buttonTapped(i); });
        m_buttons << button;
    }
    for (int i : std::as_const(order))
        buttons->addWidget(m_buttons.at(i));
    column->addLayout(buttons);
}

void AlertView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(248, 248, 248));
    painter.drawRoundedRect(QRectF(rect()), 12, 12);
}

void AlertView::show()
{
    Window* window = Window::keyWindow();
    if (!window) {
        qWarning() << "AlertView: no window to show" << m_title << "on";
        deleteLater();
        return;
    }
    QWidget* layer = alertLayer(window, true);
    // setParent adds the alert as the layer's last child, which showNewest treats as the newest,
    // so the alert beneath is hidden until this one goes.
    setParent(layer);
    showNewest(layer);
    window->raiseOverlayLayers();
}

// Both arguments are ignored: the alert goes at once, without any animation and without telling
// the delegate.
void AlertView::dismissWithClickedButtonIndex(int, bool)
{
    finish();
}

void AlertView::buttonTapped(int index)
{
    if (m_closed)
        return;
    // If the delegate dismisses the alert itself, m_closed makes the finish below do nothing.
    if (AlertViewDelegate* delegate = m_delegate.get())
        delegate->alertView(this, index);
    finish();
}

void AlertView::finish()
{
    if (m_closed)
        return;
    m_closed = true;
    QWidget* layer = parentWidget();
    // Hiding and detaching come first, so alertsIn no longer finds this alert and showNewest
    // brings back the one beneath or hides the layer.
    QWidget::hide();
    setParent(nullptr);
    if (layer)
        showNewest(layer);
    // Freed later: this runs from the click of one of its own buttons.
    deleteLater();
}

// This never creates the layer, and it returns every alert on it in stack order, including the
// hidden ones beneath the newest.
QList<AlertView*> AlertView::visibleAlerts()
{
    Window* window = Window::keyWindow();
    return window ? alertsIn(alertLayer(window, false)) : QList<AlertView*>();
}
