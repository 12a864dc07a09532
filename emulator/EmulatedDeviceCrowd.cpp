/*
 * Builds every device, and its blacklist and family marks, from its index alone, so the same count
 * always gives the same crowd.
 */
#include "EmulatedDeviceCrowd.h"

EmulatedDeviceCrowd EmulatedDeviceCrowd::make(int count)
{
    EmulatedDeviceCrowd crowd;
    const QStringList vendors { QStringLiteral("Kestrel"), QStringLiteral("Lumen"), QStringLiteral("Orrin"),
                                QString() };
    for (int i = 0; i < count; ++i) {
        EmulatedRouterState::Device d;
        // Index 300 (0x12C) gives MAC 02:00:00:00:01:2C and address 10.0.1.44. It gets the first
        // vendor, keeps a rename, has online value 30 + 300 × 97 = 29130 and no speed limit, since
        // 300 % 7 is 6.
        d.mac = QStringLiteral("02:00:00:%1:%2:%3")
                    .arg((i >> 16) & 0xff, 2, 16, QLatin1Char('0'))
                    .arg((i >> 8) & 0xff, 2, 16, QLatin1Char('0'))
                    .arg(i & 0xff, 2, 16, QLatin1Char('0'))
                    .toUpper();
        d.ip = QStringLiteral("10.%1.%2.%3").arg((i >> 16) & 0xff).arg((i >> 8) & 0xff).arg(i & 0xff);
        d.hostname = QStringLiteral("host-%1").arg(i);
        d.vendor = vendors.at(i % vendors.size());
        d.rename = i % 4 == 3 ? QString() : QStringLiteral("设备%1").arg(i);
        d.online = i % 3 == 2 ? 0 : 30 + qint64(i) * 97;
        d.downMax = i % 7 == 5 ? 256 * (1 + i % 8) : 0;
        crowd.devices.append(d);
        if (i % 50 == 1 || i % 50 == 26)
            crowd.blacklist.append(d.mac);
        if (i % 10 == 4)
            crowd.family.append(d.mac);
    }
    return crowd;
}
