/*
 * Decides at start-up whether the screen and the installed GStreamer plugins are enough to run.
 * The two element lists are looked up in the GStreamer registry, and EnvironmentFailure picks the
 * first failing check from plain values so it can be tested without a screen. CheckEnvironment
 * feeds it the primary screen's values and turns a non-zero string id into a message box.
 */
#include "Environment.h"

#include "app/controller/CommandIds.h"
#include "base/ui/Dialogs.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>

#include <gst/gst.h>

namespace camlyn {

namespace {

// Asks the GStreamer registry for each factory by name. A found factory comes back as a new
// reference, so it is released at once. Only the names that were not found are returned, in their
// given order.
QStringList missing(std::initializer_list<const char*> names)
{
    QStringList out;
    for (const char* name : names) {
        GstElementFactory* factory = gst_element_factory_find(name);
        if (!factory)
            out << name;
        else
            gst_object_unref(factory);
    }
    return out;
}

} // namespace

int EnvironmentFailure(int colourDepth, int screenWidth, const QStringList& missingCapture,
                       const QStringList& missingRecording)
{
    // The checks run in a fixed order: depth, capture elements, width, recording elements. For
    // example, depth 32, width 640 and a missing capture element give kStrMediaMissing, because
    // the capture check comes before the width check.
    if (colourDepth < 24)
        return kStrScreenTooSmall;
    if (!missingCapture.isEmpty())
        return kStrMediaMissing;
    if (screenWidth < 800)
        return kStrScreenTooSmall;
    if (!missingRecording.isEmpty())
        return kStrMediaMissing;
    return 0;
}

QStringList MissingCaptureElements()
{
    return missing({"v4l2src", "videotestsrc", "videoconvert", "videoscale", "tee", "queue",
                    "appsink", "jpegdec", "capsfilter"});
}

QStringList MissingRecordingElements()
{
    return missing({"avenc_wmv2", "avenc_wmav2", "asfmux", "filesink", "audioconvert", "audioresample"});
}

bool CheckEnvironment()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, depth and width are 0, which fails the first check.
    int depth = screen ? screen->depth() : 0;
    int width = screen ? screen->geometry().width() : 0;
    int failure = EnvironmentFailure(depth, width, MissingCaptureElements(), MissingRecordingElements());
    if (failure == 0)
        return true;
    // The wait cursor is lifted before the message box so it does not stay over the message.
    QApplication::restoreOverrideCursor();
    ShowMessage(failure);
    return false;
}

} // namespace camlyn
