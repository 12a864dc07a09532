#include "PlatformReset.h"

#include "AppConfig.h"
#include "Clock.h"
#include "NetworkInfo.h"
#include "NotificationCenter.h"
#include "ReachabilityMonitor.h"
#include "Scheduler.h"
#include "SecretStore.h"
#include "SystemSettings.h"
#include "WebImageCache.h"
#include "vendor/PushServiceClient.h"
#include "vendor/UsageAnalyticsClient.h"

void resetPlatform()
{
    AppConfig::shared().clearCommandLine();
    Clock::setNowFunction({});
    NetworkInfo::setDefaultGatewaySource({});
    NetworkInfo::setOwnAddressSource({});
    NetworkInfo::setWifiNameSource({});
    NotificationCenter::shared().reset();
    PushServiceClient::reset();
    ReachabilityMonitor::reset();
    Scheduler::shared().reset();
    SecretStore::shared().useBackend(SecretStore::shared().backend());
    SecretStore::shared().setKeychainJob({});
    SystemSettings::reset();
    UsageAnalyticsClient::reset();
    WebImageCache::shared().reset();
    // Defaults: nothing kept in memory beyond its folder (see above).
    // AdvertisingId: kept in the defaults store only, so a fresh store gives a fresh identifier.
    // GuardedNetworkAccessManager::shared(): keeps no state a caller can see.
}
