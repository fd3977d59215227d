#include "platform/system/BackgroundFlush.h"

BackgroundFlush::BackgroundFlush(std::chrono::milliseconds interval) : m_interval(interval) {}

BackgroundFlush::~BackgroundFlush()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void BackgroundFlush::Watch(std::function<bool()> sync)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_syncing; });
    m_sync = std::move(sync);
    m_dirty = false;
    // Started by the first file: a run log that never writes needs no thread.
    if (m_sync && !m_thread.joinable())
        m_thread = std::thread([this] { Run(); });
}

void BackgroundFlush::Written()
{
    if (m_dirty.load(std::memory_order_relaxed) || m_dirty.exchange(true))
        return;
    // Under the lock, so that the thread cannot miss it between looking at
    // the flag and starting to wait.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_changed.notify_all();
}

void BackgroundFlush::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || (m_dirty && m_sync); });
        if (m_stop)
            return;
        // Cleared before the flush: what is written during it is flushed next time.
        m_dirty = false;
        m_syncing = true;
        const std::function<bool()> sync = m_sync;
        lock.unlock();
        sync();
        lock.lock();
        m_syncing = false;
        m_changed.notify_all();
        // The bound on the cost: what comes in the meantime waits for the next turn.
        m_changed.wait_for(lock, m_interval, [this] { return m_stop; });
    }
}
