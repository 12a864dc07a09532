#include "platform/AppConfig.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vestaro"));
    QApplication::setOrganizationName(QStringLiteral("vestaro"));
    QApplication::setApplicationVersion(QStringLiteral(VESTARO_VERSION));
    AppConfig::shared().parseCommandLine(QApplication::arguments());

    QLabel window(QStringLiteral("Vestaro"));
    window.setAlignment(Qt::AlignCenter);
    window.setFixedSize(AppConfig::shared().windowSize());
    window.show();
    return QApplication::exec();
}
