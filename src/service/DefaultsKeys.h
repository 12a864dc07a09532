#pragma once

#include <QLatin1StringView>

// Every key the app keeps in the defaults store, each written once. Peers and earlier installs rely
// on these exact texts (the odd spellings included), so a key is never renamed. New keys are added
// here, not typed as a literal at the call site.
//
// Keys the platform layer owns itself (AppConfig's "AppConfig/<name>") live with their owner.
namespace DefaultsKeys {

// The cloud user's archive (UserModel::archive / unarchive).
inline constexpr QLatin1StringView userInfoModel { "userInfoModel" };
// Set once the first-run guide has been seen; it is not shown again.
inline constexpr QLatin1StringView KReadGuide { "KReadGuide" };
// The whole launch-advert reply of the last run, shown at the next start.
inline constexpr QLatin1StringView K_AdvLaunchScreen { "K_AdvLaunchScreen" };
// Capability flags of the last probed router: it has "devicelist.asp?" / "MACConfig.asp?". They
// outlive the process and describe the last router probed until the next probe.
inline constexpr QLatin1StringView KNewDevicelist { "KNewDevicelist" };
inline constexpr QLatin1StringView KNewMacConfig { "KNewMacConfig" };
// Region code of the last choice in the registration's region picker.
inline constexpr QLatin1StringView User_AreaCode { "User_AreaCode" };

} // namespace DefaultsKeys
