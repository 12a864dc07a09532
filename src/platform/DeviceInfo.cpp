/*
 * Builds the device texts from QSysInfo, read again at each call.
 */
#include "DeviceInfo.h"

#include <QSysInfo>

QString DeviceInfo::systemVersion()
{
    return QSysInfo::productVersion();
}

QString DeviceInfo::model()
{
    return QSysInfo::productType() + QLatin1Char(' ') + QSysInfo::currentCpuArchitecture();
}
