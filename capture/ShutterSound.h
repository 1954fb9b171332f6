#pragma once
// The shutter sound: "Image.wav" of the program folder, played without waiting by one
// playbin that is reused for every picture. Without the file, or without a sound output,
// capture stays silent. UI thread; the playbin's end is noticed by a sync bus handler on
// GStreamer's thread and handled by a queued call.

#include "capture/GstHandles.h"

#include <QtCore/QObject>

#include <string>

namespace camlyn {

class ShutterSound : public QObject {
    Q_OBJECT
public:
    // `path`: the sound file; empty means "Image.wav" in the program folder.
    explicit ShutterSound(std::string path = {}, QObject* parent = nullptr);
    ~ShutterSound() override;

    // Starts the sound from the beginning (a sound still playing starts over). False when
    // there is nothing to play.
    bool Play();
    // How many sounds played to their end (tests).
    int Finished() const { return m_finished; }
    bool Playing() const { return m_playing; }

private:
    static GstBusSyncReply OnSyncMessage(GstBus* bus, GstMessage* message, gpointer self);
    void Ended(bool failed);

    std::string m_path;
    GstElement* m_playbin = nullptr;
    bool m_broken = false;
    bool m_playing = false;
    int m_finished = 0;
};

} // namespace camlyn
