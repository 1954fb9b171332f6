// The capture engine's live ruler: its state lives here, the preview windows draw it.
#include "capture/CaptureGraph.h"

namespace camlyn {

// The ruler is first released (reset to the centre and marked unavailable), then recreated only
// when m_vmr9 is set and the presenter's CreateOverlay succeeds. Otherwise the presenter gets a
// default, hidden OverlayState.
void CCaptureGraph::CreateOverlay()
{
    m_ruler.Release();
    if (m_vmr9 && m_presenter->CreateOverlay())
        m_ruler.Create();
    m_presenter->SetOverlay(m_ruler.Available() ? m_ruler.State() : OverlayState{});
}

HResult CCaptureGraph::SelectRuler(int index)
{
    const HResult hr = m_ruler.SelectPicture(index);
    if (Succeeded(hr))
        m_presenter->SetOverlay(m_ruler.State());
    return hr;
}

void CCaptureGraph::ShowRuler(bool visible)
{
    if (!m_ruler.Available())
        return;
    m_ruler.Show(visible);
    m_presenter->SetOverlay(m_ruler.State());
}

HResult CCaptureGraph::MoveRuler(float x, float y)
{
    const HResult hr = m_ruler.Move(x, y);
    if (Succeeded(hr))
        m_presenter->SetOverlay(m_ruler.State());
    return hr;
}

// The presenter is told only when MouseAt actually moved the centre, so moves under the threshold
// cost no redraw.
void CCaptureGraph::RulerMouse(int x, int y, VideoRect video)
{
    if (m_ruler.Available() && m_ruler.MouseAt(x, y, video))
        m_presenter->SetOverlay(m_ruler.State());
}

} // namespace camlyn
