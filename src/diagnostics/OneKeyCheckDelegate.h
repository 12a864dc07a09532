#pragma once

#include <QString>

// Told when a one-key check row's button is pressed, with the row's title; what the title leads to is
// the check's choice. Held without ownership.
class OneKeyCheckDelegate
{
public:
    virtual ~OneKeyCheckDelegate() = default;
    virtual void selectButtonType(const QString& title) = 0;
};
