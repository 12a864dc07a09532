#pragma once

#include <QtGlobal>

#include <optional>

// Times one transfer phase of the speed test on the Scheduler's clock (virtual in tests), from start(),
// taken just before the request goes out, and turns each running total into the phase's figures.
class TransferMeter final
{
public:
    struct Figures
    {
        // total ÷ elapsed seconds, cut toward zero.
        qint64 bytesPerSecond = 0;
        // What the gauge shows: the amount moved so far in whole kilobytes (total ÷ 1024).
        qint64 kilobytes = 0;

        bool operator==(const Figures&) const = default;
    };

    void start();
    bool isStarted() const { return m_startNs.has_value(); }
    // Nothing before start() and while no time has passed since it (loopback answers within the same
    // instant, and the virtual clock stands still): there is no rate to give then.
    std::optional<Figures> figures(qint64 total) const;
    // The same from a given elapsed time in nanoseconds.
    static std::optional<Figures> figures(qint64 total, qint64 elapsedNs);

private:
    std::optional<qint64> m_startNs;
};
