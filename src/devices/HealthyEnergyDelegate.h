#pragma once

// Told by an energy-saving rule row that a tap in edit mode flipped its rule's mark. Held without
// ownership.
class HealthyEnergyDelegate
{
public:
    virtual ~HealthyEnergyDelegate() = default;
    virtual void changeSelectHealthyEnergy() = 0;
};
