/*
 * Declares the two Number fields of the device-rename reply, found in the "retDeviceRenameresult"
 * wrapper, and expands them into DeviceRenameResultModel with VESTARO_RECORD.
 */
#pragma once

#include "service/records/RecordClass.h"

// Reply of "DeviceRename.asp?" action=set; DeviceRenameresult 1 = name saved.
#define DeviceRenameResultModel_FIELDS(F)                                                                              \
    F(Number, ALREADYLOGIN, nullptr)                                                                                   \
    F(Number, DeviceRenameresult, nullptr)

class DeviceRenameResultModel final
{
public:
    static constexpr char wrapperKey[] = "retDeviceRenameresult";

    VESTARO_RECORD(DeviceRenameResultModel, DeviceRenameResultModel_FIELDS)
};

#undef DeviceRenameResultModel_FIELDS
