#include "RouterBackupManage.h"

RouterBackupManage& RouterBackupManage::sharedClient()
{
    static RouterBackupManage instance;
    return instance;
}

void RouterBackupManage::reset()
{
    RouterBackupManage& backup = sharedClient();
    backup.m_wirelessParamModel.reset();
    backup.m_logininfoModel.reset();
}

void RouterBackupManage::setWirelessParamModel(const WirelessParamModel& model)
{
    m_wirelessParamModel = model;
}

void RouterBackupManage::setLogininfoModel(const LoginInfoModel& model)
{
    m_logininfoModel = model;
}
