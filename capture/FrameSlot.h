#pragma once
// The hand-over point between the preview's appsink (a GStreamer streaming thread) and the
// preview widget (UI thread): one latest sample under a lock. The streaming thread stores
// and, when the widget has consumed the previous frame, asks for one repaint through the
// notifier; the UI thread takes the sample when it paints.

#include "capture/GstHandles.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

namespace camlyn {

class FrameSlot {
public:
    // Called on the streaming thread, at most once per painted frame; must only post work to
    // the UI thread (a queued call).
    void SetNotifier(std::function<void()> notifier);

    // Streaming thread: keeps `sample` (takes the reference) as the latest frame.
    void Store(GstSample* sample);
    // UI thread: the latest frame (a new reference), null when none. Clears the repaint
    // request, so the next Store asks again.
    SampleRef Latest();
    // Drops the stored frame (the preview stopped).
    void Clear();

    // UI thread: the size the frames are shown at. The renderer converts and scales to it
    // once, in the pipeline, so painting is a plain copy. The listener (the renderer) hears
    // each change and, when set, the size already known; 0 x 0 means not known yet.
    void SetDisplaySize(int width, int height);
    void SetDisplaySizeListener(std::function<void(int width, int height)> listener);

    // Frames stored and frames that replaced one not yet painted (for the benchmark).
    std::uint64_t FramesStored() const { return m_stored.load(); }
    std::uint64_t FramesReplacedUnseen() const { return m_replacedUnseen.load(); }

private:
    std::mutex m_lock;
    SampleRef m_sample;
    std::function<void()> m_notifier;
    std::function<void(int, int)> m_sizeListener;
    int m_displayWidth = 0;
    int m_displayHeight = 0;
    bool m_seen = true;
    std::atomic<bool> m_repaintPending{false};
    std::atomic<std::uint64_t> m_stored{0};
    std::atomic<std::uint64_t> m_replacedUnseen{0};
};

} // namespace camlyn
