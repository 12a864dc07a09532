#pragma once

#include "emulator/EmulatorServer.h"

#include <QByteArray>
#include <QJsonObject>

#include <functional>

class EmulatedRouter;

// Handlers for EmulatorServer::setHandler that answer a page other than the emulated router would.

// The emulated router's own reply with its wrapper object (such as "retWlanInfo") changed by edit.
EmulatorServer::Handler editedReply(EmulatedRouter* router, const char* wrapper,
                                    std::function<void(QJsonObject&)> edit);
// Always body, as HTTP 200 "text/html", whatever was asked.
EmulatorServer::Handler fixedReply(const QByteArray& body);
// Drops the connection part-way through the body, as Fault::closeConnection does; a handler, so that
// HeldReply can hold it back.
EmulatorServer::Handler droppedReply();
