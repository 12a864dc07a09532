/*
 * Registers the resources named devices and timelist, in that order.
 */
#include "DevicesResources.h"

#include "platform/ResourceOnce.h"

void DevicesResources::init()
{
    VESTARO_INIT_RESOURCE_ONCE(devices);
    VESTARO_INIT_RESOURCE_ONCE(timelist);
}
