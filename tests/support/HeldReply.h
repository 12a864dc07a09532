#pragma once

#include "emulator/EmulatorServer.h"

#include <atomic>
#include <future>
#include <memory>

// Holds back the reply to the first request a handler made by firstOf() receives, until release()
// (or the end of the test), and answers it with first; later requests get later at once.
class HeldReply final
{
public:
    ~HeldReply() { release(); }
    EmulatorServer::Handler firstOf(EmulatorServer::Handler first, EmulatorServer::Handler later)
    {
        return [first = std::move(first), later = std::move(later), released = m_released,
                count = m_count](const EmulatorServer::Request& r) {
            if (count->fetch_add(1) != 0)
                return later(r);
            released.wait();
            return first(r);
        };
    }
    // The first request has arrived and waits.
    bool holding() const { return m_count->load() > 0; }
    void release()
    {
        if (!m_done.exchange(true))
            m_release.set_value();
    }

private:
    std::promise<void> m_release;
    std::shared_future<void> m_released = m_release.get_future().share();
    std::shared_ptr<std::atomic<int>> m_count = std::make_shared<std::atomic<int>>(0);
    std::atomic<bool> m_done = false;
};
