/*
 * Plays a sound file without blocking through one GStreamer playbin, which is built on the first
 * Play and reused for every later one by being reset to NULL and then set to PLAYING. Ends of
 * playback arrive on GStreamer's streaming thread through a sync bus handler, which only queues a
 * call to Ended on the object's own thread. Ended clears the playing flag, counts clean ends and
 * stops the pipeline. If the playbin cannot be built, the object is marked broken and every later
 * Play returns false at once.
 */
#include "capture/ShutterSound.h"

#include "base/Settings.h"

#include <QtCore/QMetaObject>

#include <gst/gst.h>
#include <sys/stat.h>

namespace camlyn {

// The empty-path fallback is applied here once, so m_path is never empty after construction.
ShutterSound::ShutterSound(std::string path, QObject* parent)
    : QObject(parent), m_path(path.empty() ? GetProgramFolder() + "Image.wav" : std::move(path))
{
}

ShutterSound::~ShutterSound()
{
    if (!m_playbin)
        return;
    // The pipeline is brought to NULL before its bus handler is detached and the element released.
    gst_element_set_state(m_playbin, GST_STATE_NULL);
    if (GstBus* bus = gst_element_get_bus(m_playbin)) {
        // Clearing the sync handler means no further callback can receive this object's pointer.
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
    }
    gst_object_unref(m_playbin);
}

bool ShutterSound::Play()
{
    struct stat st;
    // The file is checked on every call, so adding or removing it while running takes effect at
    // the next picture. A missing path or a directory returns false without touching GStreamer.
    if (m_broken || ::stat(m_path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (!m_playbin) {
        if (!gst_is_initialized())
            gst_init(nullptr, nullptr);
        m_playbin = gst_element_factory_make("playbin", "Shutter Sound");
        if (!m_playbin) {
            m_broken = true;
            return false;
        }
        // This takes over the floating reference; the destructor's unref balances it.
        gst_object_ref_sink(m_playbin);
        gchar* uri = gst_filename_to_uri(m_path.c_str(), nullptr);
        // Audio only: a video sink would open a window for a broken file.
        g_object_set(m_playbin, "uri", uri, "flags", 0x2 /* audio */, nullptr);
        g_free(uri);
        GstBus* bus = gst_element_get_bus(m_playbin);
        gst_bus_set_sync_handler(bus, &ShutterSound::OnSyncMessage, this, nullptr);
        gst_object_unref(bus);
    }
    // Going to NULL first rewinds a sound that is still playing, so each Play starts from the
    // beginning.
    gst_element_set_state(m_playbin, GST_STATE_NULL);
    // On failure the playbin is put back to NULL so the next Play starts clean, and m_playing is
    // left as it was.
    if (gst_element_set_state(m_playbin, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        gst_element_set_state(m_playbin, GST_STATE_NULL);
        return false;
    }
    m_playing = true;
    return true;
}

GstBusSyncReply ShutterSound::OnSyncMessage(GstBus*, GstMessage* message, gpointer self)
{
    // Streaming thread: only hand over; the state change happens on the UI thread.
    const GstMessageType type = GST_MESSAGE_TYPE(message);
    if (type == GST_MESSAGE_EOS || type == GST_MESSAGE_ERROR) {
        auto* sound = static_cast<ShutterSound*>(self);
        const bool failed = type == GST_MESSAGE_ERROR;
        // The lambda runs later on the thread that owns `sound`, where m_playing and m_finished
        // are read.
        QMetaObject::invokeMethod(sound, [sound, failed] { sound->Ended(failed); }, Qt::QueuedConnection);
    }
    gst_message_unref(message);
    // Dropping every message keeps the bus queue empty, since nothing else pops it; the handler
    // therefore unrefs each message itself.
    return GST_BUS_DROP;
}

void ShutterSound::Ended(bool failed)
{
    // A second end message for the same play, or one arriving after an earlier end, is ignored, so
    // nothing is counted twice.
    if (!m_playing)
        return;
    m_playing = false;
    // Only end-of-stream counts as finished; an error just stops the playbin.
    if (!failed)
        ++m_finished;
    if (m_playbin)
        gst_element_set_state(m_playbin, GST_STATE_NULL);
}

} // namespace camlyn
