#include "project/playback/PlaybackSequence.h"

#include "project/playback/PlaybackGeometry.h"

namespace camlyn {

PlaybackSequence::PlaybackSequence(std::vector<std::string> paths, int screenWidth, int screenHeight, Reader reader)
    : m_paths(std::move(paths)), m_blank(32, std::max(1, screenWidth), std::max(1, screenHeight)),
      m_reader(std::move(reader))
{
}

std::unique_ptr<CDibImage> PlaybackSequence::prepare(int index)
{
    std::unique_ptr<CDibImage> picture = m_reader ? m_reader(m_paths[size_t(index)]) : nullptr;
    if (!picture || !picture->IsValid())
        return nullptr;
    return PrepareForScreen(*picture, m_blank);
}

bool PlaybackSequence::Start()
{
    m_current.reset();
    m_next.reset();
    m_nextSearched = false;
    for (int i = 0; i < count(); ++i)
        if ((m_current = prepare(i))) {
            m_position = i;
            return true;
        }
    m_position = -1;
    return false;
}

void PlaybackSequence::PrepareNext()
{
    if (m_next || m_nextSearched || !m_current)
        return;
    // One pass: to the end, then (with loop) from the start up to and including the shown
    // picture, which with a single readable picture is its own successor.
    const int n = count();
    const int steps = m_loop ? n : n - 1 - m_position;
    for (int k = 1; k <= steps; ++k) {
        const int index = (m_position + k) % n;
        if ((m_next = prepare(index))) {
            m_nextIndex = index;
            return;
        }
    }
    m_nextSearched = true;
}

bool PlaybackSequence::Advance()
{
    PrepareNext();
    if (!m_next)
        return false;
    m_current = std::move(m_next);
    m_position = m_nextIndex;
    m_nextIndex = -1;
    m_nextSearched = false;
    return true;
}

void PlaybackSequence::StepBack()
{
    for (int i = m_position - 1; i >= 0; --i)
        if (auto picture = prepare(i)) {
            m_current = std::move(picture);
            m_position = i;
            // The successor is prepared afresh after the next paint.
            m_next.reset();
            m_nextIndex = -1;
            m_nextSearched = false;
            return;
        }
}

} // namespace camlyn
