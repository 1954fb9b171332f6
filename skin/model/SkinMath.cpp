/*
 * Arithmetic for skinned sliders and menu colours. SliderKind maps a stored kind to a family, an
 * orientation code and any fixed angles, and StoredSliderKind maps back when writing. RotaryAngle
 * turns a point into an angle, and RotaryValue turns that angle into a value. Lighten blends a
 * colour toward white.
 */
#include "SkinMath.h"

#include <cmath>

namespace camlyn {

std::optional<SliderKindInfo> SliderKind(int kind)
{
    using F = SliderFamily;
    // Kinds 8..15 repeat the linear codes of 0..3 in two families. Kind 16, any negative kind and
    // any kind above 18 give nullopt.
    switch (kind) {
    case 0: case 8: return SliderKindInfo{F::LinearFirst, 0};
    case 1: case 11: return SliderKindInfo{F::LinearFirst, 3};
    case 9: return SliderKindInfo{F::LinearFirst, 1};
    case 10: return SliderKindInfo{F::LinearFirst, 2};
    case 2: case 12: return SliderKindInfo{F::LinearSecond, 0};
    case 3: case 15: return SliderKindInfo{F::LinearSecond, 3};
    case 13: return SliderKindInfo{F::LinearSecond, 1};
    case 14: return SliderKindInfo{F::LinearSecond, 2};
    // Kinds 4..7 are the clockwise style with fixed angles (a kind 17 is written as them).
    case 4: return SliderKindInfo{F::Rotary, 4, true, 180, 0};
    case 5: return SliderKindInfo{F::Rotary, 4, true, 0, 180};
    case 6: return SliderKindInfo{F::Rotary, 4, true, 90, 270};
    case 7: return SliderKindInfo{F::Rotary, 4, true, 270, 90};
    case 17: return SliderKindInfo{F::Rotary, 4};
    case 18: return SliderKindInfo{F::Rotary, 5};
    default: return std::nullopt;
    }
}

int StoredSliderKind(int kind, int b, int e)
{
    if (kind != 17)
        return kind;
    if (b == 180 && e == 0) return 4;
    if (b == 0 && e == 180) return 5;
    if (b == 90 && e == 270) return 6;
    if (b == 270 && e == 90) return 7;
    return kind;
}

int RotaryAngle(int x, int y, int cx, int cy)
{
    // A point 10 px right of the centre gives 0, 10 px above gives 90 and 10 px below gives 360 -
    // 90 = 270. The centre itself gives 0, and the cast truncates.
    const double dx = x - cx, dy = y - cy;
    const double d = std::sqrt(dx * dx + dy * dy);
    double angle = d == 0 ? 0.0 : std::acos(dx / d) * 57.295780490442965;
    if (y > cy)
        angle = 360.0 - angle;
    return static_cast<int>(angle);
}

int RotaryValue(int orientation, int b, int e, int minimum, int maximum, int g)
{
    const long long span = static_cast<long long>(maximum) - minimum;
    if (span <= 0)
        return minimum;
    const long long t = e - b;
    // A full turn (t = ±360) would divide by zero; it is treated like no turn at all.
    const long long divisor = orientation == 4 ? (t < 0 ? b - e : b - e + 360) : (t < 0 ? t + 360 : t);
    if (t == 0 || divisor == 0)
        return 0;
    // Example for code 5 with b 0, e 180 and range 0..100: g 90 gives 50 with dead 50. g 270 gives
    // 150, which is within maximum + dead, so the result is 100. g 300 gives 166, which is beyond
    // it, so the result is 0.
    long long value = 0, dead = 0;
    if (orientation == 4) {
        const long long num = span * (b + (b < g ? 360 : 0) - g);
        if (t < 0) {
            value = minimum + num / (b - e);
            dead = span * (t + 360) / (b - e) / 2;
        } else {
            value = minimum + num / (b - e + 360);
            dead = span * t / (b - e + 360) / 2;
        }
    } else {
        const long long a = b < g ? g - b : g - b + 360;
        if (t < 0) {
            value = minimum + span * a / (t + 360);
            dead = -(span * t) / (t + 360) / 2;
        } else {
            value = minimum + span * a / t;
            dead = (b - e + 360) * span / t / 2;
        }
    }
    if (value > maximum)
        value = value > maximum + dead ? minimum : maximum;
    return static_cast<int>(value);
}

SkinColor Lighten(SkinColor c, double f)
{
    if (!(f > 0.0 && f <= 1.0))
        return c;
    // f 0.5 lifts a channel of 100 to 0.5 * 155 + 100 = 177.5, truncated to 177. A NaN f fails the
    // range test and returns c.
    auto ch = [f](unsigned v) { return static_cast<unsigned>(f * (255.0 - v) + v); };
    return SkinRgb(ch(SkinRed(c)), ch(SkinGreen(c)), ch(SkinBlue(c)));
}

} // namespace camlyn
