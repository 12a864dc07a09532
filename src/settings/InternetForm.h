#pragma once

#include "WanFormCheck.h"
#include "app/rows/ManageLoginModel.h"
#include "platform/ui/IndexPath.h"
#include "service/net/QueryParams.h"
#include "service/records/router/NetworkTypeInfoModel.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The Internet connection form, without widgets: the rows of one connection type, the router's
// settings as last loaded and the pairs of the last check. Shared by the Internet settings screen and
// the setup wizard's first step.
//
//   type         picker row content         further rows (empty unless filled)
//   0 DHCP       "DHCP自动获取IP地址"        none
//   1 PPPoE      "宽带拨号上网"               "宽带账号", "宽带密码" (hidden, with the eye)
//   2 static     "静态IP"                    "IP地址", "子网掩码", "网关", "首选DNS服务器", "备选DNS服务器"
//
// The picker row "上网方式" comes first in every form. PPPoE shows as two sections (the picker, then
// account and password); the other types as one.
struct InternetForm final
{
    using Row = std::shared_ptr<ManageLoginModel>;

    qint32 netWorkType = WanFormCheck::Dhcp;
    QList<Row> dataArray;
    // The pairs of the last check: emptied by every check, filled only by a valid one.
    QueryParams param;
    // The router's settings as last loaded, also from a reply whose sign-in had lapsed.
    std::optional<NetworkTypeInfoModel> saveModel;

    // "DHCP" 0, "PPPOE" 1, "STATIC" 2, anything else 0.
    static int typeIndex(const QString& networkType);

    // Rebuilds the rows for a type. The static form starts from the addresses the router uses now
    // when the loaded record is DHCP or PPPoE and has a gateway.
    void selectNetWorkType(int type);
    // Fills the rows of the record's type from it; the IP address, mask and gateway trimmed when
    // trimAddresses. A record of another type than the form's, or of none of the three, fills nothing.
    void selectNetWorkModel(const NetworkTypeInfoModel& record, bool trimAddresses);
    // Runs the check on the rows, keeps its pairs in param and returns its code.
    QString netWorkTypeUrl(const WanFormCheck& check);
    // The rows' texts in order, as WanFormCheck reads them.
    QStringList contents() const;

    int numberOfSections() const;
    int numberOfRowsInSection(int section) const;
    // The form row shown at a table position, or null.
    Row rowAt(const IndexPath& path) const;
    // The form row index shown at a table position (-1 for none).
    int formRow(const IndexPath& path) const;
};
