#pragma once
// The Property command (33807): the camera activity stops first, then the capture options
// dialog opens over the controller window.

namespace camlyn {

class CameraModes;
class CameraModeHost;

// True when the id is the Property command (it then ran).
bool HandleCaptureOptionsCommand(int commandId, CameraModes& modes, CameraModeHost& host);

} // namespace camlyn
