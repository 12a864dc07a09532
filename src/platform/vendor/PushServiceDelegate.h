#pragma once

#include <QString>

// Told of each transparent message the push service delivers. Held without ownership.
class PushServiceDelegate
{
public:
    virtual ~PushServiceDelegate() = default;
    // pushServiceDidReceivePayload:andTaskId:andMessageId:andOffLine:fromApplication:. The payload's
    // bytes are read with PushServiceClient::retrivePayloadById(payloadId).
    virtual void pushServiceDidReceivePayload(const QString& payloadId, const QString& taskId, const QString& msgId,
                                              bool offLine, const QString& appId)
    {
        (void)payloadId;
        (void)taskId;
        (void)msgId;
        (void)offLine;
        (void)appId;
    }
};
