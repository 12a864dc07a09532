#include "app/BaseNavigationController.h"
#include "app/MainViewController.h"
#include "platform/AppConfig.h"
#include "platform/ui/Window.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vestaro"));
    QApplication::setOrganizationName(QStringLiteral("vestaro"));
    QApplication::setApplicationVersion(QStringLiteral(VESTARO_VERSION));
    AppConfig::shared().parseCommandLine(QApplication::arguments());

    // Until the start-up sequence takes over, the window shows the navigation stack with an empty home.
    auto home = std::make_shared<MainViewController>();
    home->setTitle(QStringLiteral("Vestaro路由"));
    Window window;
    window.setRootViewController(std::make_shared<BaseNavigationController>(home));
    window.makeKeyAndVisible();
    return QApplication::exec();
}
