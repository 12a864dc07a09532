// Quits with a request out: a loopback server of its own takes the request and never answers, and once
// it has the request the event loop ends and the application object goes, the shared guarded manager
// and its replies with it. Exits 0 when that went well. With "redirected" the server first answers with
// a redirect to itself, so that the reply has followed a hop.

#include "platform/GuardedNetworkAccessManager.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const bool redirected = app.arguments().contains(QStringLiteral("redirected"));
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost))
        return 10;
    const QByteArray here = "http://127.0.0.1:" + QByteArray::number(server.serverPort());
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [&, socket] {
                const QByteArray request = socket->readAll();
                if (request.startsWith("GET /first ")) {
                    socket->write("HTTP/1.1 302 Found\r\nLocation: " + here
                                  + "/held\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    socket->disconnectFromHost();
                } else if (request.startsWith("GET /held ")) {
                    QCoreApplication::quit();
                }
            });
        }
    });
    QNetworkReply* reply
        = GuardedNetworkAccessManager::shared().get(QNetworkRequest(QUrl(here + (redirected ? "/first" : "/held"))));
    QObject::connect(reply, &QNetworkReply::finished, &app, [] { QCoreApplication::exit(11); });
    return app.exec();
}
