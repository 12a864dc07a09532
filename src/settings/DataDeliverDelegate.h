#pragma once

#include "service/records/router/WifiInfoModel.h"

#include <QList>

#include <optional>

// The repeater scan list's answer to the screen that opened it: the network tapped (none after "取消")
// and the two lists as the list holds them now (2.4 GHz, then 5 GHz), so a refreshed scan travels back.
class DataDeliverDelegate
{
public:
    virtual ~DataDeliverDelegate() = default;
    virtual void obtainWifi(const std::optional<WifiInfoModel>& wifi, const QList<QList<WifiInfoModel>>& wifiInfoList)
        = 0;
};
