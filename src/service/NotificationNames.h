#pragma once

#include <QLatin1StringView>

// Every name the app posts or observes through NotificationCenter, each written once. Screens of
// different features meet only through these texts, so a typo at one end would silently cut the link.
// New names are added here, not typed as a literal at the call site.
//
// Names a platform facility posts itself live with it (UsageAnalyticsClient's online-config name).
namespace NotificationNames {

// Home screen: the app became active, or the managed router was re-linked: check the router again.
inline constexpr QLatin1StringView Notifi_Active_Home { "Notifi_Active_Home" };
// Home screen: the managed router's cloud binding may have changed; show or hide the bind button.
inline constexpr QLatin1StringView Notifi_BindingRouter { "Notifi_BindingRouter" };
// Home screen: the user confirmed the network-change alert.
inline constexpr QLatin1StringView Notifi_changeWifi { "Notifi_changeWifi" };
// Home screen: the status header's toggle was touched without an admin sign-in.
inline constexpr QLatin1StringView Notifi_IsLoginView { "Notifi_IsLoginView" };
// Home header: the managed router stopped answering, or answers again; the object is a bool, true when it
// answers (RouterSession).
inline constexpr QLatin1StringView Notifi_RouterReachability { "Notifi_RouterReachability" };
// Home screen: a check found another router than the managed one at its address and the app switched to
// it (RouterFoundInPlace); the object is a bool, true when the home's own check found it and goes on.
inline constexpr QLatin1StringView Notifi_RouterFoundInPlace { "Notifi_RouterFoundInPlace" };
// Home screen: the energy-saving switch flipped; send the signal-enhancement request.
inline constexpr QLatin1StringView changeCross { "changeCross" };
// Home screen: push payloads by tag; the object is the title (pushPopup) or the url (the others).
inline constexpr QLatin1StringView pushPopup { "pushPopup" };
inline constexpr QLatin1StringView pushGotoNext { "pushGotoNext" };
inline constexpr QLatin1StringView pushDownload { "pushDownload" };

// Router settings hub: the router was renamed.
inline constexpr QLatin1StringView Notifi_RouterSetting { "Notifi_RouterSetting" };
// Guest network screen reloads on it; nothing posts it.
inline constexpr QLatin1StringView Notifi_Visitor { "Notifi_Visitor" };

// Device list and parental device picker: a device changed (detail or blacklist saved).
inline constexpr QLatin1StringView Notifi_AvoidSteal { "Notifi_AvoidSteal" };
// Parental control: a rule was saved or deleted.
inline constexpr QLatin1StringView Notifi_ParenetList { "Notifi_ParenetList" };
// Energy saving: a schedule was saved.
inline constexpr QLatin1StringView Notifi_HealthyEnergy { "Notifi_HealthyEnergy" };
// Home header: the router answered (or failed) an energy-saving change; the object is a QVariantMap
// {"energyOn": the mode asked for, "accepted": whether the router took it}.
inline constexpr QLatin1StringView Notifi_HealthChangeResult { "Notifi_HealthChangeResult" };
// Rule editors: the weekday grid changed; enable or disable the save button.
inline constexpr QLatin1StringView Notifi_Change_Save { "Notifi_Change_Save" };

// Verification-code forms: the "get code" button was tapped (a broadcast to every form alive).
inline constexpr QLatin1StringView CountDown { "CountDown" };
// Profile editing: a phone number was bound to the account.
inline constexpr QLatin1StringView Notifi_Binding_Phone { "Notifi_Binding_Phone" };

// Speed test: EchoProbe got a valid echo reply (only when its delegate takes replies); the object is
// {"time": the whole milliseconds since the latest send, as a float}.
inline constexpr QLatin1StringView Notifi_delay { "Notifi_delay" };

} // namespace NotificationNames
