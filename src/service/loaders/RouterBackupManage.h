#pragma once

#include "service/records/router/LoginInfoModel.h"
#include "service/records/router/WirelessParamModel.h"

#include <optional>

// Settings backup and restore of the managed router. The loaders hand it the last probe and sign-in
// records as they arrive, so a later backup can archive what the router last told the app.
class RouterBackupManage final
{
public:
    static RouterBackupManage& sharedClient();
    // A fresh instance holding nothing (tests).
    static void reset();

    // Replaces the kept record. Neither is ever cleared: a backup uses the last ones handed over.
    void setWirelessParamModel(const WirelessParamModel& model);
    void setLogininfoModel(const LoginInfoModel& model);

    const std::optional<WirelessParamModel>& wirelessParamModel() const { return m_wirelessParamModel; }
    const std::optional<LoginInfoModel>& logininfoModel() const { return m_logininfoModel; }

private:
    RouterBackupManage() = default;

    std::optional<WirelessParamModel> m_wirelessParamModel;
    std::optional<LoginInfoModel> m_logininfoModel;
};
