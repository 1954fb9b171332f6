#pragma once
// CPictureSaveQueue: the series save worker. The UI thread's series timer queues frame
// copies; one std::thread saves them in order through the shared CStillSaver, so encoding
// and disk writes never hold the timer up. The queue lives as long as its owner, across
// series: a new series adds to what an earlier one still drains. Its memory is bounded, and
// a frame whose save failed is held (not freed) until the owner retries, saves it elsewhere
// or discards it.
//
// The worker never touches the UI: it reports through the callbacks, on its own thread, and
// the owner turns them into queued calls. The lock is held only for a push or a pop.

#include "capture/still/StillSaver.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace camlyn {

class CPictureSaveQueue {
public:
    struct Callbacks {
        // A picture was saved at `path`.
        std::function<void(const std::string& path)> saved;
        // A save failed; the frame is now held. `lowSpace` as in StillResult.
        std::function<void(const std::string& path, bool lowSpace)> failed;
        // After the end of a series: the queue length while it drains, then 0 once.
        std::function<void(int remaining)> progress;
    };

    // Starts the worker (at a raised priority where the system permits it). `maxBytes` bounds
    // the frames queued, being saved and held together.
    CPictureSaveQueue(CStillSaver& saver, Callbacks callbacks, size_t maxBytes = DefaultBound());
    // Saves what is queued, then ends the worker. Held frames are freed with the object.
    ~CPictureSaveQueue();
    CPictureSaveQueue(const CPictureSaveQueue&) = delete;
    CPictureSaveQueue& operator=(const CPictureSaveQueue&) = delete;

    // Takes the request; false (the request untouched) when it would pass the bound.
    bool Enqueue(StillRequest& request);
    // A series starts: no progress reports until its end.
    void StartSeries();
    // The series ended: report progress while draining, and 0 when empty.
    void EndOfSeries();
    // Frames not yet saved (queued and the one being saved).
    int Pending() const;
    int HeldCount() const;
    // Hands the held frames back to the caller (who may queue them again).
    std::vector<StillRequest> TakeHeld();
    // Queues frames that were held (already counted against the bound).
    void Requeue(std::vector<StillRequest> items);
    // Blocks until nothing is queued or being saved.
    void WaitUntilIdle();

    // min(512 MiB, a quarter of the memory)
    static size_t DefaultBound();

private:
    void Run();
    static size_t Bytes(const StillRequest& request) { return request.frame.size(); }

    CStillSaver& m_saver;
    Callbacks m_callbacks;
    size_t m_maxBytes;

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<StillRequest> m_queue;
    std::vector<StillRequest> m_held;
    size_t m_bytes = 0;          // queued + saving + held
    bool m_saving = false;
    bool m_report = false;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace camlyn
