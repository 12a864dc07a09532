/*
 * Keeps the Internet form as plain rows. selectNetWorkType rebuilds the rows for one type,
 * selectNetWorkModel fills them from a router record, netWorkTypeUrl runs WanFormCheck over the
 * rows' texts, and the section and row methods map table positions onto the flat dataArray.
 * selectNetWorkModel writes to fixed indices, so it depends on selectNetWorkType having built the
 * matching type's rows first.
 */
#include "InternetForm.h"

namespace {

std::shared_ptr<ManageLoginModel> row(const QString& title, const QString& content = QStringLiteral(""))
{
    auto model = std::make_shared<ManageLoginModel>();
    model->title = title;
    model->content = content;
    return model;
}

const QStringList kStaticTitles { QStringLiteral("IP地址"), QStringLiteral("子网掩码"), QStringLiteral("网关"),
                                  QStringLiteral("首选DNS服务器"), QStringLiteral("备选DNS服务器") };

} // namespace

int InternetForm::typeIndex(const QString& networkType)
{
    // The comparison is exact and case-sensitive, so "pppoe" maps to DHCP.
    if (networkType == QLatin1String("PPPOE"))
        return WanFormCheck::Pppoe;
    if (networkType == QLatin1String("STATIC"))
        return WanFormCheck::Static;
    return WanFormCheck::Dhcp;
}

void InternetForm::selectNetWorkType(int type)
{
    // Any other value, such as 7, becomes DHCP, which keeps pickerTexts[type] within its three
    // entries.
    if (type != WanFormCheck::Pppoe && type != WanFormCheck::Static)
        type = WanFormCheck::Dhcp;
    netWorkType = type;
    dataArray.clear();

    static const QStringList pickerTexts { QStringLiteral("DHCP自动获取IP地址"), QStringLiteral("宽带拨号上网"),
                                           QStringLiteral("静态IP") };
    Row picker = row(QStringLiteral("上网方式"), pickerTexts[type]);
    picker->isBtnType = true;
    picker->isShowArrow = true;
    dataArray.append(picker);

    if (type == WanFormCheck::Pppoe) {
        dataArray.append(row(QStringLiteral("宽带账号")));
        Row password = row(QStringLiteral("宽带密码"));
        password->isSecure = true;
        password->isShowEye = true;
        dataArray.append(password);
        return;
    }
    if (type != WanFormCheck::Static)
        return;
    for (const QString& title : kStaticTitles)
        dataArray.append(row(title));
    // The addresses a DHCP or PPPoE router uses now are the natural start of a static form.
    if (!saveModel)
        return;
    // Only an existing DHCP or PPPoE record that has a non-empty gateway seeds the static rows. A
    // static record is filled by selectNetWorkModel instead.
    const QString current = saveModel->NetworkType.text();
    if (current != QLatin1String("DHCP") && current != QLatin1String("PPPOE"))
        return;
    if (saveModel->WanGateWay.text().isEmpty())
        return;
    // Indices 1 to 5 are the static rows that follow the picker at 0.
    dataArray[1]->content = saveModel->WanIp.text();
    dataArray[2]->content = saveModel->WanSubnetMask.text();
    dataArray[3]->content = saveModel->WanGateWay.text();
    dataArray[4]->content = saveModel->WanDns1.text();
    if (saveModel->WanDns2.isSet())
        dataArray[5]->content = saveModel->WanDns2.text();
}

void InternetForm::selectNetWorkModel(const NetworkTypeInfoModel& record, bool trimAddresses)
{
    const QString type = record.NetworkType.text();
    // Rows of another type than the record's are not this record's to fill.
    if (typeIndex(type) != netWorkType)
        return;
    if (type == QLatin1String("PPPOE")) {
        dataArray[1]->content = record.PPPOEUsername.text();
        dataArray[2]->content = record.PPPOEPassword.text();
        return;
    }
    if (type != QLatin1String("STATIC"))
        return;
    const auto address = [trimAddresses](const ReplyValue& value) {
        const QString text = value.text();
        // Null text stays null and only non-null text is trimmed. The DNS rows are never trimmed.
        return trimAddresses && !text.isNull() ? text.trimmed() : text;
    };
    dataArray[1]->content = address(record.WanIp);
    dataArray[2]->content = address(record.WanSubnetMask);
    dataArray[3]->content = address(record.WanGateWay);
    dataArray[4]->content = record.WanDns1.text();
    if (record.WanDns2.isSet())
        dataArray[5]->content = record.WanDns2.text();
}

QString InternetForm::netWorkTypeUrl(const WanFormCheck& check)
{
    param = {};
    WanFormCheck::Result result = check.check(netWorkType, contents());
    param = std::move(result.param);
    return result.code;
}

QStringList InternetForm::contents() const
{
    QStringList out;
    for (const Row& row : dataArray)
        out.append(row ? row->content : QString());
    return out;
}

int InternetForm::numberOfSections() const
{
    return netWorkType == WanFormCheck::Pppoe ? 2 : 1;
}

int InternetForm::numberOfRowsInSection(int section) const
{
    if (netWorkType != WanFormCheck::Pppoe)
        return section == 0 ? int(dataArray.size()) : 0;
    if (section == 0)
        return dataArray.isEmpty() ? 0 : 1;
    // PPPoE splits the form: section 0 holds the picker and section 1 the rest. With 3 rows,
    // section 1 has 2, and formRow maps (1,0) to 1 and (1,1) to 2.
    return section == 1 ? int(std::max<qsizetype>(dataArray.size() - 1, 0)) : 0;
}

int InternetForm::formRow(const IndexPath& path) const
{
    // A row past the end of its section, or a section that is not shown, gives -1.
    if (path.row < 0 || path.row >= numberOfRowsInSection(path.section))
        return -1;
    return netWorkType == WanFormCheck::Pppoe && path.section == 1 ? path.row + 1 : path.row;
}

InternetForm::Row InternetForm::rowAt(const IndexPath& path) const
{
    const int index = formRow(path);
    return index < 0 ? nullptr : dataArray.value(index);
}
