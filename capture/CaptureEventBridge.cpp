#include "capture/CaptureEventBridge.h"

#include <memory>

namespace camlyn {

CaptureEventBridge::CaptureEventBridge(GstBus* bus, QObject* parent)
    : QObject(parent), m_bus(RefObject(bus))
{
    gst_bus_set_sync_handler(m_bus.get(), &CaptureEventBridge::SyncHandler, this, nullptr);
}

CaptureEventBridge::~CaptureEventBridge()
{
    gst_bus_set_sync_handler(m_bus.get(), nullptr, nullptr, nullptr);
}

GstBusSyncReply CaptureEventBridge::SyncHandler(GstBus*, GstMessage* message, gpointer data)
{
    auto* self = static_cast<CaptureEventBridge*>(data);
    if (self->m_observer)
        self->m_observer(message);
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR:
        self->m_errors.fetch_add(1);
        [[fallthrough]];
    case GST_MESSAGE_WARNING:
    case GST_MESSAGE_EOS: {
        // The queued call owns the message until the UI thread has handled it.
        auto owned = std::make_shared<MessageRef>(message);
        QMetaObject::invokeMethod(
            self, [self, owned] { emit self->busMessage(owned->get()); }, Qt::QueuedConnection);
        return GST_BUS_DROP;
    }
    default:
        // Nobody pops the bus; dropping keeps it from growing.
        gst_message_unref(message);
        return GST_BUS_DROP;
    }
}

} // namespace camlyn
