#pragma once

#include "emulator/EmulatorServer.h"
#include "platform/ui/ProgressHUD.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

// What the account screen tests share.

inline const QString kNoConnection = QStringLiteral("无法连接，请检查网络");

// "error:<text>", "success:<text>", "status:<text>" or "none".
inline QString overlay()
{
    ProgressHUD* hud = ProgressHUD::current();
    if (!hud)
        return QStringLiteral("none");
    switch (hud->style()) {
    case ProgressHUD::Style::Status:
        return "status:" + hud->status();
    case ProgressHUD::Style::Error:
        return "error:" + hud->status();
    case ProgressHUD::Style::Success:
        return "success:" + hud->status();
    }
    return {};
}

// Always body, as JSON, whatever was asked.
inline EmulatorServer::Handler answer(const QByteArray& body)
{
    return [body](const EmulatorServer::Request&) {
        EmulatorServer::Reply reply;
        reply.body = body;
        reply.contentType = "application/json";
        return reply;
    };
}

inline EmulatorServer::Fault dropConnection()
{
    EmulatorServer::Fault fault;
    fault.closeConnection = true;
    return fault;
}

// path answers body, or drops the connection where body is empty.
inline void answerOrDrop(EmulatorServer& server, const QString& path, const QByteArray& body)
{
    if (body.isEmpty())
        server.setFault(path, dropConnection());
    else
        server.setHandler(path, answer(body));
}

// Clicks into the field and types text as a user does.
inline void typeInto(QWidget* field, const QString& text)
{
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClicks(field, text);
}

// The text the progress overlay had each time it came up from hidden: shows a status that the next
// message replaced at once.
class OverlayShows final : public QObject
{
public:
    OverlayShows() { QCoreApplication::instance()->installEventFilter(this); }
    ~OverlayShows() override { QCoreApplication::instance()->removeEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* hud = qobject_cast<ProgressHUD*>(watched))
                texts << hud->status();
        }
        return false;
    }
};
