#pragma once

#include <QString>

class BaseViewController;
class Button;
class QWidget;

// What the two setup wizard steps share around their forms: the guide header, the footer button and
// the skip button. Sizes are on the 320 x 568 reference screen and scale with the real one.
namespace wizardframe {

struct GuideImage
{
    QString name;
    int width = 0; // centred
    int y = 0;
    int height = 0;
};

// A header `height` high on the form grey with a white panel `panelHeight` high holding the cloud and
// the step's picture.
QWidget* guideHeader(int height, int panelHeight, const GuideImage& picture);
// A footer 70 high with a white full-width button (orange bold 18 pt title), returned in `button`.
QWidget* footer(const QString& title, Button** button);
// "跳过向导" on the right of the bar; it calls the screen's afterConfigurationFinished.
void addSkipButton(BaseViewController* screen);
// Leaves the wizard: the router no longer counts as in its first-login state, home shows unrefreshed.
void skip(BaseViewController* screen);

int scaledX(double reference);
int scaledY(double reference);

} // namespace wizardframe
