#include "TransferMeter.h"

#include "platform/Scheduler.h"

#include <limits>

void TransferMeter::start()
{
    m_startNs = Scheduler::shared().nowNanoseconds();
}

std::optional<TransferMeter::Figures> TransferMeter::figures(qint64 total) const
{
    if (!m_startNs)
        return std::nullopt;
    return figures(total, Scheduler::shared().nowNanoseconds() - *m_startNs);
}

std::optional<TransferMeter::Figures> TransferMeter::figures(qint64 total, qint64 elapsedNs)
{
    if (elapsedNs <= 0)
        return std::nullopt;
    // long double holds every product here exactly enough: totals stay far below 2^53 bytes.
    const long double rate = static_cast<long double>(total) * 1e9L / static_cast<long double>(elapsedNs);
    // A rate past what qint64 holds (a huge total within a few nanoseconds) reads as the largest one;
    // converting it would be undefined.
    constexpr long double highest = static_cast<long double>(std::numeric_limits<qint64>::max());
    return Figures { rate >= highest ? std::numeric_limits<qint64>::max() : static_cast<qint64>(rate), total / 1024 };
}
