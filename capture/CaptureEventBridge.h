#pragma once
// The one place where the capture engine's events cross from GStreamer's threads to the UI
// thread. A sync handler on the pipeline's bus (any thread) keeps every error, warning and
// end-of-stream message and hands it to the UI thread with a queued call; there the bridge
// emits busMessage. The owner must take the pipeline to NULL (so no thread posts any more)
// before it destroys the bridge.

#include "capture/GstHandles.h"

#include <QtCore/QObject>

#include <atomic>
#include <functional>

namespace camlyn {

class CaptureEventBridge : public QObject {
    Q_OBJECT
public:
    // Installs the sync handler on `bus`; lives on the thread it is created on (UI).
    explicit CaptureEventBridge(GstBus* bus, QObject* parent = nullptr);
    ~CaptureEventBridge() override;

    // Errors seen on the bus so far, counted on the posting thread (so a blocked UI thread can
    // tell that one arrived).
    int ErrorCount() const { return m_errors.load(); }
    // Sees every message on the posting thread before it crosses; set before the pipeline
    // runs and kept for the bridge's life.
    void SetSyncObserver(std::function<void(GstMessage*)> observer) { m_observer = std::move(observer); }

signals:
    // UI thread. The message is valid during the emission only.
    void busMessage(GstMessage* message);

private:
    static GstBusSyncReply SyncHandler(GstBus* bus, GstMessage* message, gpointer self);

    GstRef<GstBus> m_bus;
    std::atomic<int> m_errors{0};
    std::function<void(GstMessage*)> m_observer;
};

} // namespace camlyn
