#pragma once

#include <QtGlobal>

// Told which module of the home grid was tapped, by the module's tag (0 for a cell with no module).
class ModuleViewItemClickDelegate
{
public:
    virtual ~ModuleViewItemClickDelegate() = default;
    virtual void ModuleViewItemClicked(qint64 tag) = 0;
};
