#pragma once
// Arithmetic of the skinned controls that needs no window: slider kinds and orientations,
// the rotary slider's angle and value, and the colour lightening of the owner-drawn menus.

#include "skin/model/SkinDescription.h"

#include <optional>

namespace camlyn {

// Orientation codes of the slider windows: 0 and 1 horizontal, 2 and 3 vertical,
// 4 rotary clockwise, 5 rotary counter-clockwise.
enum class SliderFamily { LinearFirst, LinearSecond, Rotary };
struct SliderKindInfo {
    SliderFamily family = SliderFamily::LinearFirst;
    int orientation = 0;
    bool fixedAngles = false;   // kinds 4..7 carry their own angles
    int beginAngle = 0, endAngle = 0;
};
// nullopt for a kind the toolkit does not know.
std::optional<SliderKindInfo> SliderKind(int kind);
inline bool IsHorizontalOrientation(int code) { return code == 0 || code == 1; }
inline bool IsVerticalOrientation(int code) { return code == 2 || code == 3; }

// The kind written for a slider: 17 with one of the four fixed angle pairs becomes 4..7.
int StoredSliderKind(int kind, int beginAngle, int endAngle);

// Angle in whole degrees of (x, y) around the centre (cx, cy), 0 to the right and rising
// counter-clockwise on screen.
int RotaryAngle(int x, int y, int cx, int cy);
// The rotary slider's value for angle g (orientation code 4 or 5). Past the maximum the
// value snaps to the maximum within the dead zone and to the minimum beyond it.
int RotaryValue(int orientation, int beginAngle, int endAngle, int minimum, int maximum, int g);

// Lightens each channel as trunc(f * (255 - c) + c); f outside (0, 1] leaves c unchanged.
SkinColor Lighten(SkinColor c, double f);

} // namespace camlyn
