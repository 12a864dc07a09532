/*
 * Turns the router's diagnosis into one fixed advice text. NetworkType is checked first, then
 * WanIp and PingWan, then the DNS value or the dial-up error code. Every combination left
 * unmatched falls back to defaultAdvice.
 */
#include "InternetAdvice.h"

#include "service/records/router/NetStateModel.h"

namespace {

QString dnsAdvice(int dns)
{
    // DNS 1 and every other value fall through to the default advice.
    if (dns == 0)
        return QStringLiteral("无DNS，请至外网设置页面设置DNS");
    if (dns == 2)
        return QStringLiteral("路由器使用了自定义DNS，可能会影响上网效果，如果已经影响上网效果，建议取消自定义DNS,"
                              "如果上网没有影响，请忽略本条建议");
    return InternetAdvice::defaultAdvice();
}

QString dialAdvice(int errorCode)
{
    switch (errorCode) {
    case 0:
        return QStringLiteral(
            "pppoe拨号请求发出无响应，可能由于宽带运营商线路不稳定，导致路由器pppoe拨号异常，请联系宽带运营商");
    case 1:
        return QStringLiteral("正在拨号，请稍候");
    case 646:
    case 647:
    case 648:
    case 649:
        return QStringLiteral("你的宽带账号无法使用，请联系宽带运营商");
    case 678:
        return QStringLiteral(
            "有可能是运营商服务器正在升级，也有可能网线松动，建议拔掉网线10分钟后再试，如果还是不行，请联系宽带运营商");
    case 691:
        return QStringLiteral("有可能是账号密码错误，也有可能是宽带费到期账号无法使用");
    case 709:
        return QStringLiteral("密码可能太多或者密码与以前使用的密码不匹配,请联系宽带运营商");
    // Any unlisted code, including negative ones, gets the default advice.
    default:
        return InternetAdvice::defaultAdvice();
    }
}

} // namespace

QString InternetAdvice::defaultAdvice()
{
    return QStringLiteral("1.请重启宽带运营商设备，如依然无法解决，请联系宽带运营商") + QLatin1Char('\n')
        + QStringLiteral("2.请尝试开启路由器mac克隆功能，克隆能上网的路由器的mac地址");
}

QString InternetAdvice::adviceFor(const NetStateModel& state)
{
    const int networkType = state.NetworkType.intValue();
    const int wanIp = state.WanIp.intValue();
    if (networkType == 2)
        return QStringLiteral(
            "静态IP设置有问题，静态IP上网方式有别于自动方式(DHCP)和宽带拨号上网方式，使用前请确认当前网络是否是"
            "静态IP网络，如果是，请向网络管理员核实IP地址、子网掩码、网关、首选DNS、备用DNS等参数");
    if (networkType != 0 && networkType != 1)
        return defaultAdvice();
    if (wanIp == 1)
        return state.PingWan.intValue() == 1 ? dnsAdvice(state.DNS.intValue()) : defaultAdvice();
    if (wanIp != 0)
        return defaultAdvice();
    if (networkType == 0)
        return QStringLiteral("自动方式(DHCP)无法上网，请确认上联设备是否打开DHCP服务");
    // Only PPPoE reaches here, with WanIp 0. Example: ErrorCode 691 gives the wrong-password
    // advice.
    return dialAdvice(state.ErrorCode.intValue());
}
