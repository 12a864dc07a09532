#pragma once

#include <QFont>

// The platform's system font at a size in logical pixels (a phone point is one logical pixel).
class SystemFont final
{
public:
    static QFont ofSize(int pixels);
    static QFont boldOfSize(int pixels);
};
