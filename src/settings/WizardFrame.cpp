/*
 * Builds the pieces that the setup wizard screens share: a guide header with the cloud and step
 * pictures, a footer holding one wide button, and the skip button with its action. Every reference
 * length goes through scaledX or scaledY, which stretch it from the 320 x 568 reference screen to
 * the current screen's width or height. guideHeader registers the image resource first, because
 * the pictures it places come from there. Each builder returns a new widget with no parent, which
 * the caller takes over.
 */
#include "WizardFrame.h"

#include "app/BaseViewController.h"
#include "platform/ResourceOnce.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/Window.h"
#include "service/records/AppState.h"

#include <QPalette>

#include <algorithm>

// The guide pictures live in this static library's own resource file.
static void initWizardImages()
{
    VESTARO_INIT_RESOURCE_ONCE(FirstSetting);
}

namespace wizardframe {

namespace {

// Both scale functions divide by these reference sizes.
constexpr double kRefWidth = 320.0;
constexpr double kRefHeight = 568.0;
const QColor kFormBackground(246, 246, 246);

// The palette's Window colour is painted only because setAutoFillBackground is on.
void fill(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

int scaledX(double reference)
{
    // Example: on a 375-wide screen, scaledX(51) is 51 * 375 / 320 = 59.77, which truncates to 59.
    return int(reference * Window::screenSize().width() / kRefWidth);
}

int scaledY(double reference)
{
    return int(reference * Window::screenSize().height() / kRefHeight);
}

QWidget* guideHeader(int height, int panelHeight, const GuideImage& picture)
{
    // The resource is registered before the ImageViews below look up their pictures.
    initWizardImages();
    const int width = Window::screenSize().width();
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("guideHeader"));
    header->resize(width, scaledY(height));
    fill(header, kFormBackground);

    auto* panel = new QWidget(header);
    panel->setObjectName(QStringLiteral("guidePanel"));
    panel->setGeometry(0, 0, width, scaledY(panelHeight));
    fill(panel, Qt::white);

    auto* cloud = new ImageView(QStringLiteral("guide_cloud"), panel);
    cloud->setObjectName(QStringLiteral("guide_cloud"));
    cloud->setGeometry(0, scaledY(30), int(width * 0.75), scaledY(102));

    auto* step = new ImageView(picture.name, panel);
    step->setObjectName(picture.name);
    const int stepWidth = scaledX(picture.width);
    // The picture is centred horizontally: on a 320-wide screen, a picture 200 wide starts at (320
    // - 200) / 2 = 60.
    step->setGeometry((width - stepWidth) / 2, scaledY(picture.y), stepWidth, scaledY(picture.height));
    return header;
}

QWidget* footer(const QString& title, Button** button)
{
    const int width = Window::screenSize().width();
    auto* footer = new QWidget;
    footer->setObjectName(QStringLiteral("footer"));
    // The button's height scales with the width. On a 320 x 568 screen the frame runs from y 20 to
    // a bottom of 70, so the footer is max(70, 71) = 71 high.
    const QRect frame(0, scaledY(20), width, scaledX(51));
    // Never shorter than its button: the table scrolls no further than the footer's end.
    footer->resize(width, std::max(scaledY(70), frame.bottom() + 1));
    auto* next = new Button(footer);
    next->setObjectName(QStringLiteral("footerButton"));
    next->setGeometry(frame);
    next->setBackgroundColor(Qt::white);
    next->setText(title);
    next->setTitleColor(BaseViewController::themeOrange());
    next->setFont(SystemFont::boldOfSize(18));
    // A null button pointer skips handing the button back.
    if (button)
        *button = next;
    return footer;
}

void addSkipButton(BaseViewController* screen)
{
    screen->createNavRightBtn(QStringLiteral("跳过向导"));
    // Either lookup may return null, and then the size is left alone. Otherwise the custom view
    // gets a fixed 60 x 30 that is not scaled.
    if (BarButtonItem* item = screen->navigationItem()->rightBarButtonItem()) {
        if (QWidget* button = item->customView())
            button->resize(60, 30);
    }
}

void skip(BaseViewController* screen)
{
    // The router the wizard was for leaves its first login, by its MAC, wherever the phone is now.
    AppState::shared().routerStatus.setIsFristLogin(screen->screenRouter(), false);
    screen->goHomeVC();
}

} // namespace wizardframe
