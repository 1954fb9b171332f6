#include "app/camera/CaptureOptionsCommand.h"

#include "app/camera/CameraModes.h"
#include "app/controller/CommandIds.h"
#include "capture/ui/CaptureOptionsDialog.h"

#include <QtWidgets/QWidget>

namespace camlyn {

bool HandleCaptureOptionsCommand(int commandId, CameraModes& modes, CameraModeHost& host)
{
    if (commandId != kCmdProperty)
        return false;
    // A new preview size rebuilds the graph: nothing may be streaming into a file then.
    modes.StopCameraActivity();
    RunCaptureOptionsDialog(host.OwnerWindow(), host.Engine(), host.OwnerWindow());
    return true;
}

} // namespace camlyn
