/*
 * Routes the ruler commands and keeps the ruler state. Toggle flips the shared rulerOn flag and
 * the engine's overlay together. Step moves m_step only when the engine accepts the new picture.
 * Both end by asking the host to refresh the zoom buttons.
 */
#include "app/camera/RulerCommands.h"

#include "app/controller/CommandIds.h"
#include "capture/CaptureGraph.h"

namespace camlyn {

bool RulerCommands::HandleCommand(int commandId)
{
    switch (commandId) {
    case kCmdRule:
    case kCmdMyRule:
        Toggle();
        return true;
    case kCmdZoomIn:
    case kCmdZoomOut:
        // Outside the live ruler the zoom ids are not taken here, so false is returned.
        if (!m_host.Flags().previewOn || !m_host.Flags().rulerOn)
            return false;
        Step(commandId == kCmdZoomIn ? 1 : -1);
        return true;
    default:
        return false;
    }
}

void RulerCommands::Toggle()
{
    CCaptureGraph* engine = m_host.Engine();
    if (!engine || !engine->RulerAvailable())
        return;
    CameraModeFlags& flags = m_host.Flags();
    flags.rulerOn = !flags.rulerOn;
    engine->ShowRuler(flags.rulerOn);
    // Only one of the pair is visible at a time: Rule while the ruler is off, My Rule while it is
    // on.
    m_host.ShowControl(kCmdRule, !flags.rulerOn);
    m_host.ShowControl(kCmdMyRule, flags.rulerOn);
    m_host.UpdateRulerZoomButtons();
}

void RulerCommands::Step(int delta)
{
    CCaptureGraph* engine = m_host.Engine();
    // m_step changes only on success, so a refused step leaves the count matching the picture
    // shown.
    if (engine && Succeeded(engine->SelectRuler(m_step + delta)))
        m_step += delta;
    m_host.UpdateRulerZoomButtons();
}

void RulerCommands::UpdateZoomButtons()
{
    CCaptureGraph* engine = m_host.Engine();
    bool large = false;
    if (m_host.Flags().rulerOn && engine) {
        const FrameSize size = engine->PreviewSize();
        // Either side suffices: 640x360 counts as large, 320x240 does not.
        large = size.width >= 640 || size.height >= 480;
    }
    m_controls.EnableControl(kCmdZoomIn, large && m_step <= 0);
    m_controls.EnableControl(kCmdZoomOut, large && m_step > 0);
}

} // namespace camlyn
