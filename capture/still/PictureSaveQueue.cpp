/*
 * Enqueue pushes frames under m_lock and wakes one worker running Run. Run pops a frame, saves it
 * outside the lock, and then either frees its bytes or moves it to the held list if the save
 * failed. m_bytes counts queued, in-flight and held frames against m_maxBytes; TakeHeld removes
 * from it what it hands back, and Requeue adds that again. EndOfSeries sets m_report and
 * StartSeries clears it; while set, draining reports progress and ends with one 0. The destructor
 * sets m_stop, but the worker returns only once the queue is empty.
 */
#include "capture/still/PictureSaveQueue.h"

#include <algorithm>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace camlyn {

namespace {

// 512 MiB.
constexpr size_t kMaxQueueBytes = size_t(512) << 20;

void RaiseThisThreadPriority()
{
    // One nice step up; without the right to do so the worker simply stays at normal.
    const pid_t tid = static_cast<pid_t>(::syscall(SYS_gettid));
    errno = 0;
    const int current = ::getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
    if (errno == 0)
        (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), current - 1);
}

} // namespace

size_t CPictureSaveQueue::DefaultBound()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // If sysconf fails, the fixed cap is used. With 8 GiB, a quarter is 2 GiB and the result is
    // 512 MiB; with 1 GiB it is 256 MiB.
    if (pages <= 0 || pageSize <= 0)
        return kMaxQueueBytes;
    return std::min(kMaxQueueBytes, size_t(pages) / 4 * size_t(pageSize));
}

CPictureSaveQueue::CPictureSaveQueue(CStillSaver& saver, Callbacks callbacks, size_t maxBytes)
    : m_saver(saver), m_callbacks(std::move(callbacks)), m_maxBytes(maxBytes)
{
    m_thread = std::thread([this] {
        RaiseThisThreadPriority();
        Run();
    });
}

CPictureSaveQueue::~CPictureSaveQueue()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // m_stop is set under the lock so the worker's wait predicate cannot miss it.
        m_stop = true;
    }
    m_wake.notify_all();
    // The join returns only after Run has drained the queue, and after the final 0 report if one
    // is due.
    if (m_thread.joinable())
        m_thread.join();
}

bool CPictureSaveQueue::Enqueue(StillRequest& request)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        const size_t bytes = Bytes(request);
        // With a 100-byte bound, 60 queued plus a 50-byte frame is refused, as is a 120-byte frame
        // on an empty queue. On refusal the request is left unmoved.
        if (m_bytes + bytes > m_maxBytes && (m_bytes > 0 || bytes > m_maxBytes))
            return false;
        m_bytes += bytes;
        m_queue.push_back(std::move(request));
    }
    m_wake.notify_all();
    return true;
}

void CPictureSaveQueue::StartSeries()
{
    std::lock_guard<std::mutex> hold(m_lock);
    // Frames still queued keep draining, but silently, until this series ends.
    m_report = false;   // progress waits for this series' end
}

void CPictureSaveQueue::EndOfSeries()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_report = true;
    }
    m_wake.notify_all();
}

int CPictureSaveQueue::Pending() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    // The frame currently being saved counts as one pending.
    return static_cast<int>(m_queue.size()) + (m_saving ? 1 : 0);
}

int CPictureSaveQueue::HeldCount() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return static_cast<int>(m_held.size());
}

std::vector<StillRequest> CPictureSaveQueue::TakeHeld()
{
    std::lock_guard<std::mutex> hold(m_lock);
    std::vector<StillRequest> held = std::move(m_held);
    m_held.clear();
    // Handed-back frames stop counting against the bound; Requeue adds them back without testing
    // the bound.
    for (const StillRequest& r : held)
        m_bytes -= Bytes(r);
    return held;
}

void CPictureSaveQueue::Requeue(std::vector<StillRequest> items)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        for (StillRequest& r : items) {
            m_bytes += Bytes(r);
            m_queue.push_back(std::move(r));
        }
    }
    m_wake.notify_all();
}

void CPictureSaveQueue::WaitUntilIdle()
{
    std::unique_lock<std::mutex> hold(m_lock);
    // The predicate guards against spurious wakeups; Run notifies m_idle each time it finds the
    // queue empty.
    m_idle.wait(hold, [this] { return m_queue.empty() && !m_saving; });
}

void CPictureSaveQueue::Run()
{
    std::unique_lock<std::mutex> hold(m_lock);
    for (;;) {
        if (m_queue.empty()) {
            m_idle.notify_all();
            if (m_report) {
                // Drained after the end of a series: one last report clears the display.
                m_report = false;
                // Callbacks run without the lock, so they may call Pending or Enqueue without
                // deadlocking.
                hold.unlock();
                if (m_callbacks.progress)
                    m_callbacks.progress(0);
                hold.lock();
                // The loop checks again because frames may have arrived while the lock was
                // released.
                continue;
            }
            // m_stop is checked only on an empty queue, so shutdown saves everything queued first.
            if (m_stop)
                return;
            m_wake.wait(hold, [this] { return m_stop || m_report || !m_queue.empty(); });
            continue;
        }
        StillRequest item = std::move(m_queue.front());
        m_queue.pop_front();
        // m_saving keeps Pending and WaitUntilIdle counting the in-flight frame while the lock is
        // released.
        m_saving = true;
        hold.unlock();

        StillResult result = m_saver.Save(item, SaveKind::Series);
        if (result.status == StillResult::Status::Saved && m_callbacks.saved)
            m_callbacks.saved(result.path);
        if (result.status == StillResult::Status::Failed && m_callbacks.failed)
            m_callbacks.failed(result.path, result.lowSpace);

        hold.lock();
        m_saving = false;
        // A failed frame stays counted in m_bytes while it is held; any other status frees its
        // bytes.
        if (result.status == StillResult::Status::Failed)
            m_held.push_back(std::move(item));   // kept for Retry or Save elsewhere
        else
            m_bytes -= Bytes(item);
        const int remaining = static_cast<int>(m_queue.size());
        // Only non-zero counts are sent here; the final 0 comes from the empty-queue branch.
        if (m_report && remaining > 0) {
            hold.unlock();
            if (m_callbacks.progress)
                m_callbacks.progress(remaining);
            hold.lock();
        }
    }
}

} // namespace camlyn
