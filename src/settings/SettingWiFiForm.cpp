/*
 * Turns one router Wi-Fi record into table rows, and turns the edited rows back into save checks
 * and request parameters. load copies the reply into three records; initWiFiInfo decides whether
 * to open merged and builds dataArray through updateWifiInfo. A switch handler flips its flags,
 * then refreshWifiInfo writes the rows still shown into the record they came from and rebuilds.
 * saveCheck, isUnchanged and saveSubmitParam read rows for bands that are on and the loaded record
 * for bands that are off, mostly through valuesOf. Rows are found by type and is2GInfo, so
 * first-band lookups hit the merged rows while merged, else the 2.4 GHz rows.
 */
#include "SettingWiFiForm.h"

#include "service/util/StaticTool.h"

namespace {

// The only status text counted as on, compared case-sensitively: "on", any other text or a missing
// status reads as off.
const QString kOn = QStringLiteral("ON");
const QString kNamePlaceholder = QStringLiteral("请输入WiFi名称");
const QString kPasswordPlaceholder = QStringLiteral("请输入WiFi密码");
const QString kMergeHint = QStringLiteral("开启双频合一功能，2.4G和5G将使用相同的配置，终端将自动适配更优的信号。");
constexpr int kRowHeight = 51;
constexpr int kMergeRowHeight = 81;
// UTF-8 bytes a name may not reach: 32 letters or 10 Chinese characters fit.
constexpr int kNameLimit = 33;
// Lengths are counted in QString characters, inclusive at both ends: 8 and 63 pass, 7 and 64 fail.
constexpr int kPasswordMin = 8;
constexpr int kPasswordMax = 63;

// A reply member read as text; "" when it is missing or not text.
QString textOf(const ReplyValue& value)
{
    return value.value().isString() ? value.value().toString() : QStringLiteral("");
}

// A Base64 password as shown and sent; "" when it is missing or does not decode.
QString decodedOf(const ReplyValue& value)
{
    if (!value.value().isString())
        return QStringLiteral("");
    // A failed decode gives no value, so the row shows an empty password rather than the raw
    // Base64 text.
    return StaticTool::decodeBase64String(value.value().toString()).value_or(QStringLiteral(""));
}

bool isOn(const ReplyValue& status)
{
    return status.value().isString() && status.value().toString() == kOn;
}

// Both present as text and equal.
bool sameText(const ReplyValue& a, const ReplyValue& b)
{
    return a.value().isString() && b.value().isString() && a.value().toString() == b.value().toString();
}

// A missing row or null content both read as "", so callers can test and compare without first
// checking that the band's rows were built.
QString contentOf(const SettingWiFiForm::Row& row)
{
    return row && !row->content.isNull() ? row->content : QStringLiteral("");
}

// Every row starts 51 high; the merge row's height is raised afterwards by updateWifiInfo.
SettingWiFiForm::Row makeRow(const QString& title, qint64 type, bool is2GInfo)
{
    auto row = std::make_shared<WiFiSettingModel>();
    row->title = title;
    row->type = type;
    row->cellHeight = kRowHeight;
    row->is2GInfo = is2GInfo;
    return row;
}

SettingWiFiForm::Row switchRow(const QString& title, bool on, bool is2GInfo)
{
    SettingWiFiForm::Row row = makeRow(title, WiFiSettingModel::SwitchRow, is2GInfo);
    row->isBtnSelect = on;
    return row;
}

SettingWiFiForm::Row nameRow(const QString& content, bool is2GInfo)
{
    SettingWiFiForm::Row row = makeRow(QStringLiteral("名称"), WiFiSettingModel::NameRow, is2GInfo);
    row->content = content;
    row->placeholder = kNamePlaceholder;
    // Only first-band name rows ask the cell for sync reports, because the flag follows is2GInfo.
    row->isSyn2GSSID = is2GInfo;
    return row;
}

SettingWiFiForm::Row passwordRow(const QString& content, bool hidden, bool is2GInfo)
{
    SettingWiFiForm::Row row = makeRow(QStringLiteral("密码"), WiFiSettingModel::PasswordRow, is2GInfo);
    row->content = content;
    row->placeholder = kPasswordPlaceholder;
    row->isSyn2GPWD = is2GInfo;
    row->isHide = hidden;
    return row;
}

// The names and passwords a save checks and compares: l and h of the first band, m and o of the
// second; a band that is off stands for its loaded values.
struct Values
{
    QString l;
    QString h;
    QString m;
    QString o;
};

// Example: separate, 2.4 GHz off and 5 GHz on gives l and h from the loaded 2.4 GHz values and m
// and o from the 5 GHz rows. Merged with its radio on gives l and h from the merged rows and
// copies them into m and o.
Values valuesOf(const SettingWiFiForm& form)
{
    const WirelessParamModel& loaded = form.originalWirelessData;
    Values v;
    if (form.firstBandOn()) {
        v.l = contentOf(form.getDataModel(WiFiSettingModel::NameRow, true));
        v.h = contentOf(form.getDataModel(WiFiSettingModel::PasswordRow, true));
    } else {
        v.l = textOf(loaded.ssid_24g);
        v.h = decodedOf(loaded.passwordBy24G);
    }
    if (form.isTwoInOne) {
        v.m = v.l;
        v.o = v.h;
    } else if (form.isSwitch5GOn) {
        v.m = contentOf(form.getDataModel(WiFiSettingModel::NameRow, false));
        v.o = contentOf(form.getDataModel(WiFiSettingModel::PasswordRow, false));
    } else {
        v.m = textOf(loaded.ssid_5g);
        v.o = decodedOf(loaded.passwordBy5G);
    }
    return v;
}

// Returns the first failing check, in order emptiness, length, characters. Example: 11 Chinese
// characters are 33 UTF-8 bytes, which reaches kNameLimit, while 10 make 30 and pass.
QString nameMessage(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("名称不能为空");
    if (StaticTool::getNSStringLength(name) >= kNameLimit)
        return QStringLiteral("名称英文不能超过32位，中文不能超过10位");
    if (!StaticTool::validateIntentUser(name))
        return QStringLiteral("名称包含非法字符");
    return {};
}

bool passwordLengthFits(const QString& password)
{
    return password.size() >= kPasswordMin && password.size() <= kPasswordMax;
}

} // namespace

void SettingWiFiForm::load(const WirelessParamModel& record)
{
    originalWirelessData = record;
    wirelessData = record;
    twoInOnewirelessData = record;
    loaded = true;
    initSwitchTwoinOneOn = isOn(record.status_24g);
    // The merged radio's loaded state is taken from the 2.4 GHz status, the same source as
    // initSwitchTwoinOneOn.
    initSwitch2GOn = isOn(record.status_24g);
    initSwitch5GOn = isOn(record.status_5g);
}

void SettingWiFiForm::initWiFiInfo(bool newDevicelist)
{
    const WirelessParamModel& data = wirelessData;
    // Reads the init switch states, so load must run first. Passwords are compared in their Base64
    // form. This only ever sets isTwoInOne, so a merge that is already on stays on.
    if (newDevicelist && sameText(data.ssid_24g, data.ssid_5g) && sameText(data.passwordBy5G, data.passwordBy24G)
        && initSwitch2GOn == initSwitch5GOn)
        isTwoInOne = true;
    isSwitchTwoinOneOn = isOn(data.status_24g);
    isSwitch2GOn = isOn(data.status_24g);
    isSwitch5GOn = isOn(data.status_5g);
    updateWifiInfo(newDevicelist);
}

void SettingWiFiForm::updateWifiInfo(bool newDevicelist)
{
    // Each rebuild makes new row objects, so edits made in the old rows reach the records only if
    // refreshWifiInfo ran before this.
    dataArray.clear();
    if (newDevicelist) {
        // Its is2GInfo is false and its type is SwitchRow, so name and password lookups never
        // match it.
        Row merge = makeRow(QStringLiteral("双频(2.4/5G)二合一"), WiFiSettingModel::SwitchRow, false);
        merge->douleHint = kMergeHint;
        merge->cellHeight = kMergeRowHeight;
        merge->isBtnSelect = isTwoInOne;
        dataArray.append({ merge });
    }
    if (isTwoInOne) {
        // The merged rows carry is2GInfo true, and the 2.4 GHz section is not built while merged,
        // so first-band lookups find these rows.
        Section merged { switchRow(QStringLiteral("Wi-Fi"), isSwitchTwoinOneOn, true) };
        if (isSwitchTwoinOneOn) {
            merged.append(nameRow(textOf(twoInOnewirelessData.ssid_24g), true));
            merged.append(passwordRow(decodedOf(twoInOnewirelessData.passwordBy24G), initShowTwoinOnePwd, true));
        }
        dataArray.append(merged);
        return;
    }
    Section band24 { switchRow(QStringLiteral("2.4G Wi-Fi"), isSwitch2GOn, true) };
    if (isSwitch2GOn) {
        band24.append(nameRow(textOf(wirelessData.ssid_24g), true));
        band24.append(passwordRow(decodedOf(wirelessData.passwordBy24G), initShow2GPwd, true));
    }
    dataArray.append(band24);
    // The section follows the name the router reports, whatever "HAS5G" says.
    if (!shows5G())
        return;
    Section band5 { switchRow(QStringLiteral("5G Wi-Fi"), isSwitch5GOn, false) };
    if (isSwitch5GOn) {
        QString name = textOf(wirelessData.ssid_5g);
        // Example: both names "Home" shows "Home_5G". A later write-back stores the suffix in
        // wirelessData.ssid_5g.
        if (sameText(wirelessData.ssid_5g, wirelessData.ssid_24g))
            name += QStringLiteral("_5G");
        band5.append(nameRow(name, false));
        band5.append(passwordRow(decodedOf(wirelessData.passwordBy5G), initShow5GPwd, false));
    }
    dataArray.append(band5);
}

// A linear scan that returns the first match.
SettingWiFiForm::Row SettingWiFiForm::getDataModel(qint64 type, bool is2GInfo) const
{
    for (const Section& section : dataArray) {
        for (const Row& row : section) {
            if (row->type == type && row->is2GInfo == is2GInfo)
                return row;
        }
    }
    return nullptr;
}

bool SettingWiFiForm::netTwoInOneSelectBtn()
{
    isTwoInOne = !isTwoInOne;
    isTwoInOneChange = true;
    // Evaluated after the flip. Example: turning the merge on while the merged radio is off
    // returns true.
    return isTwoInOne ? !isSwitchTwoinOneOn : (!isSwitch2GOn && !isSwitch5GOn);
}

bool SettingWiFiForm::netTwoInOneWiFiSelectBtn()
{
    isSwitchTwoinOneOn = !isSwitchTwoinOneOn;
    isTwoInOneWifiChange = true;
    return !isSwitchTwoinOneOn;
}

bool SettingWiFiForm::net2GWiFiSelectBtn()
{
    isSwitch2GOn = !isSwitch2GOn;
    isShow2GPwdChange = true;
    return !isSwitch2GOn && !isSwitch5GOn;
}

bool SettingWiFiForm::net5GWiFiSelectBtn()
{
    isSwitch5GOn = !isSwitch5GOn;
    isShow5GPwdChange = true;
    return !isSwitch2GOn && !isSwitch5GOn;
}

void SettingWiFiForm::refreshWifiInfo(bool newDevicelist)
{
    // The merged rows go back to their own record when they are leaving: the merged radio switched
    // off, or the merge itself; all other rows belong to the separate bands.
    const bool toMerged
        = (isTwoInOne && isTwoInOneWifiChange && !isSwitchTwoinOneOn) || (isTwoInOneChange && !isTwoInOne);
    // Example: switching the merged radio off writes the merged rows into twoInOnewirelessData.
    // Switching the merge on from separate bands writes the 2.4 GHz rows into wirelessData.
    WirelessParamModel& target = toMerged ? twoInOnewirelessData : wirelessData;

    const Row firstName = getDataModel(WiFiSettingModel::NameRow, true);
    const Row firstPassword = getDataModel(WiFiSettingModel::PasswordRow, true);
    // A name row that is missing or emptied leaves the record's name and password as they were, so
    // the rebuilt rows show the old values. An empty password beside a name is still written,
    // encoded.
    if (!contentOf(firstName).isEmpty()) {
        target.ssid_24g = firstName->content;
        target.passwordBy24G = StaticTool::encodeBase64String(contentOf(firstPassword));
    }
    const Row name5 = getDataModel(WiFiSettingModel::NameRow, false);
    const Row password5 = getDataModel(WiFiSettingModel::PasswordRow, false);
    if (!contentOf(name5).isEmpty()) {
        // The 5 GHz rows always belong to wirelessData, never to the merged record.
        wirelessData.ssid_5g = name5->content;
        wirelessData.passwordBy5G = StaticTool::encodeBase64String(contentOf(password5));
    }
    // The eye's state is kept only when the password row has text.
    if (!contentOf(firstPassword).isEmpty())
        (toMerged ? initShowTwoinOnePwd : initShow2GPwd) = firstPassword->isHide;
    if (!contentOf(password5).isEmpty())
        initShow5GPwd = password5->isHide;

    // Cleared before the rebuild so the next write-back picks its target from its own switch
    // change alone.
    isTwoInOneChange = false;
    isTwoInOneWifiChange = false;
    isShow2GPwdChange = false;
    isShow5GPwdChange = false;
    updateWifiInfo(newDevicelist);
}

QString SettingWiFiForm::saveCheck(bool newDevicelist) const
{
    const Values v = valuesOf(*this);
    if (firstBandOn()) {
        if (QString message = nameMessage(v.l); !message.isEmpty())
            return message;
        if (v.h.isEmpty())
            return QStringLiteral("密码不能为空");
        if (!passwordLengthFits(v.h))
            return QStringLiteral("密码为8-63位字符");
        if (!StaticTool::validateWIFIMsg(v.h))
            return QStringLiteral("密码包含非法字符");
    }
    if (sends5G() && isSwitch5GOn && !isTwoInOne) {
        if (QString message = nameMessage(v.m); !message.isEmpty())
            return message;
        if (v.o.isEmpty())
            return QStringLiteral("密码不得为空");
        if (!passwordLengthFits(v.o))
            return QStringLiteral("密码应为8-63位字符");
        if (!StaticTool::validateWIFIMsg(v.o))
            return QStringLiteral("密码包含非法字符");
        // Equal names are refused only without "KNewDevicelist"; with it, the next check allows
        // them when the passwords match too.
        if (v.m == v.l && !newDevicelist)
            return QStringLiteral("2.4G与5G无线名称不能相同");
    }
    // While merged, m and o copy l and h, so this check can fail only for separate bands.
    if (sends5G() && v.m == v.l && v.o != v.h && newDevicelist)
        return QStringLiteral("2.4G和5G无线名称相同时,密码必须相同");
    if (isUnchanged())
        return QStringLiteral("未修改设置，不能保存");
    return {};
}

bool SettingWiFiForm::isUnchanged() const
{
    const Values v = valuesOf(*this);
    const WirelessParamModel& loaded = originalWirelessData;
    const bool first = v.l == textOf(loaded.ssid_24g) && v.h == decodedOf(loaded.passwordBy24G);
    // Without the 5 GHz keys, only the first band's values and the 2.4 GHz switch are compared.
    if (!sends5G())
        return first && isSwitch2GOn == initSwitch2GOn;
    if (!isTwoInOne) {
        return first && v.m == textOf(loaded.ssid_5g) && v.o == decodedOf(loaded.passwordBy5G)
            && isSwitch2GOn == initSwitch2GOn && isSwitch5GOn == initSwitch5GOn;
    }
    // Merged: unchanged only while the merged network is the router's two bands as they were, one
    // network on both.
    const WirelessParamModel& merged = twoInOnewirelessData;
    // Example: loaded names "Home" and "Home_5G" make the merged record's two names differ, so a
    // merged form counts as changed even with no edit.
    return textOf(merged.ssid_24g) == v.l && decodedOf(merged.passwordBy24G) == v.h
        && sameText(merged.ssid_24g, merged.ssid_5g) && sameText(merged.passwordBy24G, merged.passwordBy5G)
        && isSwitchTwoinOneOn == initSwitchTwoinOneOn && isSwitchTwoinOneOn == isSwitch5GOn;
}

QueryParams SettingWiFiForm::saveSubmitParam() const
{
    const WirelessParamModel& loaded = originalWirelessData;
    const Row firstName = getDataModel(WiFiSettingModel::NameRow, true);
    const Row firstPassword = getDataModel(WiFiSettingModel::PasswordRow, true);
    QueryParams params;
    const bool on1 = firstBandOn();
    params.insert(QStringLiteral("STATUS"), on1 ? kOn : QStringLiteral("OFF"));
    params.insert(QStringLiteral("SSID"), on1 ? contentOf(firstName) : textOf(loaded.ssid_24g));
    params.insert(QStringLiteral("PASSWORD"), on1 ? contentOf(firstPassword) : decodedOf(loaded.passwordBy24G));
    if (!sends5G())
        return params;
    const bool on2 = secondBandOn();
    QString name;
    QString password;
    if (isTwoInOne) {
        // Merged and off: the 5 GHz keys carry the loaded 2.4 GHz name and password, not the
        // loaded 5 GHz ones.
        name = on2 ? contentOf(firstName) : textOf(loaded.ssid_24g);
        password = on2 ? contentOf(firstPassword) : decodedOf(loaded.passwordBy24G);
    } else {
        name = on2 ? contentOf(getDataModel(WiFiSettingModel::NameRow, false)) : textOf(loaded.ssid_5g);
        password = on2 ? contentOf(getDataModel(WiFiSettingModel::PasswordRow, false)) : decodedOf(loaded.passwordBy5G);
    }
    params.insert(QStringLiteral("STATUS_5G"), on2 ? kOn : QStringLiteral("OFF"));
    params.insert(QStringLiteral("SSID_5G"), name);
    params.insert(QStringLiteral("PASSWORD_5G"), password);
    return params;
}

bool SettingWiFiForm::has5G() const
{
    // Any value other than 1 means no 5 GHz radio.
    return originalWirelessData.has5g.intValue() == 1;
}

bool SettingWiFiForm::shows5G() const
{
    // Depends only on whether the reply set "SSID_5G", whatever has5G says.
    return originalWirelessData.ssid_5g.isSet();
}

bool SettingWiFiForm::sends5G() const
{
    // Merged saves carry the 5 GHz keys whenever the radio exists, even when the router names no 5
    // GHz network.
    return has5G() && (isTwoInOne || shows5G());
}

bool SettingWiFiForm::firstBandOn() const
{
    return isTwoInOne ? isSwitchTwoinOneOn : isSwitch2GOn;
}

bool SettingWiFiForm::secondBandOn() const
{
    // While merged, both bands follow the one merged switch.
    return isTwoInOne ? isSwitchTwoinOneOn : isSwitch5GOn;
}
