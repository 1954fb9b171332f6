#pragma once
// The checks the start-up runs before any window exists: screen colour depth and width, and
// the GStreamer elements that preview and recording need.

#include <QtCore/QStringList>

namespace camlyn {

// The first failing check's string id, or 0 when all pass. Pure decision for tests.
int EnvironmentFailure(int colourDepth, int screenWidth, const QStringList& missingCapture,
                       const QStringList& missingRecording);

// Elements the program cannot work without.
QStringList MissingCaptureElements();
QStringList MissingRecordingElements();

// Runs the checks in order and shows the first failure's message; false on failure.
bool CheckEnvironment();

} // namespace camlyn
