/*
 * Clears the service layer's singletons one by one: the app-wide state, EchoProbe's resolver and
 * socket factory, HttpTool's send observer, every loader's reset(), the router session and the
 * store. Each hook is cleared by passing an empty function to its setter.
 */
#include "ServiceReset.h"

#include "service/loaders/RemoteRouterManage.h"
#include "service/loaders/RouterAdvanceLoadManage.h"
#include "service/loaders/RouterBackupManage.h"
#include "service/loaders/RouterInfoManage.h"
#include "service/loaders/RouterListTool.h"
#include "service/loaders/RouterNoclipManage.h"
#include "service/loaders/RouterWirelessManage.h"
#include "service/net/EchoProbe.h"
#include "service/net/HttpTool.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterSession.h"
#include "service/records/AppState.h"
#include "service/store/SQliteManage.h"

void resetService()
{
    AppState::reset();
    EchoProbe::setResolver({});
    EchoProbe::setSocketFactory({});
    HttpTool::setSendObserver({});
    NetWorkManage::reset();
    RemoteRouterManage::reset();
    RouterAdvanceLoadManage::reset();
    RouterBackupManage::reset();
    RouterInfoManage::reset();
    RouterListTool::reset();
    RouterNoclipManage::reset();
    RouterSession::reset();
    RouterWirelessManage::reset();
    SQliteManage::reset();
    // Run after SQliteManage::reset(), so the busy-wait setting is set again after the store
    // itself is reset.
    SQliteManage::setBusyWaitMs(-1);
    // ServerDataManager keeps its entries as files in the data folder, nothing in memory.
}
