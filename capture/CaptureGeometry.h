#pragma once
// The arithmetic of the preview layout: aspect reduction of the negotiated size, the video
// size used for layout, fitting into an area, and the full-screen letterbox. Pure integer
// code, no GStreamer and no widgets, so every rule can be tested on its own.

namespace camlyn {

struct FrameSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const FrameSize&, const FrameSize&) = default;
};

struct VideoRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const VideoRect&, const VideoRect&) = default;
};

// A reduced ratio; 0:0 when none of the small ratios is close enough.
struct AspectRatio {
    int numerator = 0;
    int denominator = 0;
    friend bool operator==(const AspectRatio&, const AspectRatio&) = default;
};

// Tries c = 1, 2, 4, ... 4096 against d = w/h: the first c whose e = round(c/d) is positive
// and |d - c/e| < 0.125 gives c:e. So 640x480 and 1280x1024 both give 4:3.
AspectRatio ReduceAspect(FrameSize preview);

// With a positive ratio n:d: (round(h * n / d), h), at least 1 wide; otherwise the preview
// size itself. Non-positive sizes count as 1.
FrameSize VideoSizeForLayout(FrameSize preview, AspectRatio ratio);

// The largest size with the video's aspect that fits the area (integer arithmetic).
FrameSize FitSize(FrameSize video, FrameSize area);

// The preview's own rule: fitted into the area, centred horizontally (never left of the
// area's left edge) and aligned to the area's top.
VideoRect PlaceTopCentred(VideoRect area, FrameSize video);

// The legacy renderer's rule: fitted and centred both ways inside an area at (0, 0);
// a negative offset is taken as 0.
VideoRect PlaceCentred(FrameSize area, FrameSize video);

// Where the preview goes on a screen of size `screen` for a preview size `preview`: pillar
// boxes when the screen is wider than the picture, letter boxes when it is taller.
VideoRect FullScreenLetterbox(FrameSize screen, FrameSize preview);

} // namespace camlyn
