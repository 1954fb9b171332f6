#pragma once
// The recording's stream parameters: video bit rate and frame rate from the recording size
// and quality, the frame rate of a stored index, and the recording size of a stored row.

#include "capture/CaptureGeometry.h"

#include <cstdint>

namespace camlyn {

struct RecordingProfile {
    int width = 0;
    int height = 0;
    int framesPerSecond = 30;
    int videoBitRate = 0;             // bits per second, constant
    std::int64_t avgTimePerFrame = 0; // 100 ns units
    int keyFrameSpacing = 30;         // frames: one key frame a second
};

inline constexpr int kAudioBitRate = 64000;
inline constexpr int kAudioSampleRate = 44100;
inline constexpr int kAudioChannels = 2;

// The first size row whose test the size passes decides; sizes above 640x480 have a fixed
// frame rate. Quality below 0 counts as 0, above 2 as 2.
RecordingProfile ChooseRecordingProfile(int width, int height, int framesPerSecond, int quality);

// "Video Record FPS": index 0...5 gives 30, 25, 20, 15, 10, 5; anything else 30.
int RecordFramesPerSecond(int index);

// "Video Record Resolution": the row's size; a negative index or one beyond the last row
// selects the last row.
FrameSize RecordSizeForRow(int index);

} // namespace camlyn
