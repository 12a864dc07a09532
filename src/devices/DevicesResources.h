#pragma once

// The pictures and data files of this library, registered on first use.
class DevicesResources final
{
public:
    static void init();
};
