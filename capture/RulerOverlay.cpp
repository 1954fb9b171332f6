#include "capture/RulerOverlay.h"

#include <algorithm>
#include <cmath>

namespace camlyn {

void RulerOverlay::Release()
{
    m_created = false;
    m_state.x = 0.5f;
    m_state.y = 0.5f;
}

HResult RulerOverlay::SelectPicture(int index)
{
    if (!m_created || index < 0 || index > 1)
        return kHrFail;
    m_state.picture = index;
    return kHrOk;
}

void RulerOverlay::Show(bool visible)
{
    m_state.visible = visible;
    m_tracking = visible;
    m_state.x = 0.5f;
    m_state.y = 0.5f;
}

HResult RulerOverlay::Move(float x, float y)
{
    if (!m_created)
        return kHrFail;
    m_state.x = x;
    m_state.y = y;
    return kHrOk;
}

bool RulerOverlay::MouseAt(int mx, int my, VideoRect video)
{
    if (!m_tracking || video.width <= 0 || video.height <= 0)
        return false;
    // Mapped through the video rectangle of the window that got the event, so the ruler's
    // centre is where the mouse is in every window and size.
    const float x = std::clamp(static_cast<float>(mx - video.left) / video.width, 0.0f, 1.0f);
    const float y = std::clamp(static_cast<float>(my - video.top) / video.height, 0.0f, 1.0f);
    if (std::fabs(x - m_state.x) < kMoveThreshold && std::fabs(y - m_state.y) < kMoveThreshold)
        return false;
    return Succeeded(Move(x, y));
}

} // namespace camlyn
