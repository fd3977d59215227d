#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Keeps what is written to one file on the disk within a bounded time, not
// at the cost of a flush per write: a thread of its own flushes at most once
// per `interval`, and only after something was written. A write is thus on
// the disk at most about one interval (plus the flush's own time) after
// Written() was called for it, even while the writer waits for something
// else (a statement, a box).
class BackgroundFlush
{
public:
    explicit BackgroundFlush(std::chrono::milliseconds interval);
    ~BackgroundFlush();
    BackgroundFlush(const BackgroundFlush &) = delete;
    BackgroundFlush &operator=(const BackgroundFlush &) = delete;

    // From now on flushes through `sync` (none: stops flushing). Returns
    // once a flush through the one before has ended, so its file may be
    // closed afterwards.
    void Watch(std::function<bool()> sync);
    // Something was written: flush it soon. Called for every run-log entry:
    // only the first write since the last flush takes the lock and wakes
    // the thread (at most once per interval); the others set a flag.
    void Written();

private:
    void Run();

    const std::chrono::milliseconds m_interval;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::function<bool()> m_sync;
    std::atomic<bool> m_dirty{false};
    bool m_syncing = false;
    bool m_stop = false;
    std::thread m_thread;
};
