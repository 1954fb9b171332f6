/*
 * Passes the newest GstSample from the streaming thread to the UI thread through one slot guarded
 * by m_lock. Store replaces the sample and fires the notifier only when no repaint is already
 * pending. Latest clears that flag and marks the sample seen, so one notification at most is
 * outstanding. Frames stored in between replace each other and are counted in m_replacedUnseen.
 */
#include "capture/FrameSlot.h"

namespace camlyn {

void FrameSlot::SetNotifier(std::function<void()> notifier)
{
    std::lock_guard guard(m_lock);
    m_notifier = std::move(notifier);
}

void FrameSlot::Store(GstSample* sample)
{
    std::function<void()> notify;
    {
        std::lock_guard guard(m_lock);
        if (!m_seen && m_sample)
            m_replacedUnseen.fetch_add(1);
        m_sample.reset(sample);
        m_seen = false;
        m_stored.fetch_add(1);
        if (m_notifier && !m_repaintPending.exchange(true))
            notify = m_notifier;
    }
    // The notifier is copied under the lock but called after it is released, so a notifier that
    // reaches back into the slot does not deadlock on the non-recursive mutex.
    if (notify)
        notify();
}

SampleRef FrameSlot::Latest()
{
    std::lock_guard guard(m_lock);
    m_repaintPending.store(false);
    m_seen = true;
    return SampleRef(m_sample ? gst_sample_ref(m_sample.get()) : nullptr);
}

void FrameSlot::Clear()
{
    std::lock_guard guard(m_lock);
    m_sample.reset();
    m_seen = true;
}

void FrameSlot::SetDisplaySize(int width, int height)
{
    if (width <= 0 || height <= 0 || (width == m_displayWidth && height == m_displayHeight))
        return;
    m_displayWidth = width;
    m_displayHeight = height;
    if (m_sizeListener)
        m_sizeListener(width, height);
}

void FrameSlot::SetDisplaySizeListener(std::function<void(int width, int height)> listener)
{
    m_sizeListener = std::move(listener);
    if (m_sizeListener && m_displayWidth > 0)
        m_sizeListener(m_displayWidth, m_displayHeight);
}

} // namespace camlyn
