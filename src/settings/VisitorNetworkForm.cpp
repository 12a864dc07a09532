/*
 * Builds and checks the guest network form without widgets. load() stores the router's record and
 * the switch state, and buildRows() places the switch in section 0 and the name and password rows
 * in section 1 of temp. The row getters read those rows back by position. saveCheck() and
 * saveParams() both read the rows through contentOf(), so a save should send saveParams() only
 * after saveCheck() returns an empty message.
 */
#include "VisitorNetworkForm.h"

#include "service/util/StaticTool.h"

namespace {

constexpr int kRowHeight = 51;
// UTF-8 bytes a name may not reach: 32 letters or 10 Chinese characters fit.
constexpr int kNameLimit = 33;
constexpr int kPasswordMin = 8;
// Characters a password may not reach.
constexpr int kPasswordLimit = 64;

// Every row is marked as 2.4G info and gets the same height; each caller then sets the fields that
// depend on the row's type.
VisitorNetworkForm::Row makeRow(const QString& title, qint64 type)
{
    auto row = std::make_shared<WiFiSettingModel>();
    row->title = title;
    row->type = type;
    row->cellHeight = kRowHeight;
    row->is2GInfo = true;
    return row;
}

QString contentOf(const VisitorNetworkForm::Row& row)
{
    // A missing row, or one never given content, reads as the empty non-null text, so the length
    // and format checks always get a real string.
    return row && !row->content.isNull() ? row->content : QStringLiteral("");
}

} // namespace

QString VisitorNetworkForm::shownPassword(const ReplyValue& password)
{
    if (!password.isSet())
        return {};
    const QString received = password.text();
    const std::optional<QString> decoded = StaticTool::decodeBase64String(received);
    // A decode that fails or yields an empty text falls back to the received text, so a password
    // sent in plain text is shown unchanged.
    return decoded && !decoded->isEmpty() ? *decoded : received;
}

void VisitorNetworkForm::load(const VisitorModel& record)
{
    visitorModel = record;
    const int status = record.status.intValue();
    // Both flags get the same status, so right after a load the shown switch and the router's
    // switch agree.
    if (status == 1 || status == 0) {
        isInitVisitorSwitchOn = status == 1;
        isVisitorSwitchOn = status == 1;
    }
    buildRows();
}

void VisitorNetworkForm::buildRows()
{
    Row toggle = makeRow(SwitchTitle, WiFiSettingModel::SwitchRow);
    toggle->isBtnSelect = isVisitorSwitchOn;

    Row name = makeRow(QStringLiteral("WiFi名称"), WiFiSettingModel::NameRow);
    name->placeholder = QStringLiteral("请输入WiFi名称");
    name->isSyn2GSSID = true;

    Row password = makeRow(QStringLiteral("WiFi密码"), WiFiSettingModel::PasswordRow);
    password->placeholder = QStringLiteral("无密码，陌生人可蹭网");
    password->isSyn2GPWD = true;
    password->isHide = true;

    // Without a load, the name and password rows stay empty and show only their placeholders.
    if (visitorModel) {
        name->content = visitorModel->ssid.isSet() ? visitorModel->ssid.text() : QString();
        password->content = shownPassword(visitorModel->password);
    }
    temp = { { toggle }, { name, password } };
}

VisitorNetworkForm::Row VisitorNetworkForm::switchRow() const
{
    // QList::value() returns a default for a missing index, so each getter gives a null Row before
    // buildRows() has run instead of reading out of range.
    return temp.value(0).value(0);
}

VisitorNetworkForm::Row VisitorNetworkForm::nameRow() const
{
    return temp.value(1).value(0);
}

VisitorNetworkForm::Row VisitorNetworkForm::passwordRow() const
{
    return temp.value(1).value(1);
}

QString VisitorNetworkForm::saveCheck() const
{
    const QString name = contentOf(nameRow());
    const QString password = contentOf(passwordRow());
    if (name.isEmpty())
        return QStringLiteral("WiFi名称不能为空");
    // A name of 32 ASCII letters measures 32 and passes; 11 Chinese characters measure 33 bytes
    // and fail here.
    if (StaticTool::getNSStringLength(name) >= kNameLimit)
        return QStringLiteral("WiFi名称超出限制");
    if (!StaticTool::validateIntentUser(name))
        return QStringLiteral("WiFi名称格式不合法");
    // An empty password passes both length tests and the format test, which leaves the network
    // open. A 7-character password fails here, and a 64-character one fails at the next test.
    if (!password.isEmpty() && password.size() < kPasswordMin)
        return QStringLiteral("WiFi密码长度不能小于8");
    if (password.size() >= kPasswordLimit)
        return QStringLiteral("WiFi密码长度超出限制");
    if (!password.isEmpty() && !StaticTool::validateIntentMsg(password))
        return QStringLiteral("WiFi密码格式不合法");
    return {};
}

QueryParams VisitorNetworkForm::saveParams() const
{
    QueryParams params;
    params.insert(QStringLiteral("STATUS"), isVisitorSwitchOn ? QStringLiteral("ON") : QStringLiteral("OFF"));
    if (isVisitorSwitchOn) {
        params.insert(QStringLiteral("SSID"), contentOf(nameRow()));
        params.insert(QStringLiteral("PASSWORD"), contentOf(passwordRow()));
        return params;
    }
    // With the switch off, the name and password come from the loaded record rather than from the
    // rows. Without a load, only "STATUS" is sent.
    if (!visitorModel)
        return params;
    if (visitorModel->ssid.isSet())
        params.insert(QStringLiteral("SSID"), visitorModel->ssid.text());
    if (visitorModel->password.isSet())
        params.insert(QStringLiteral("PASSWORD"), shownPassword(visitorModel->password));
    return params;
}
