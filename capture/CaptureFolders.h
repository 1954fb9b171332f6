#pragma once
// The folders pictures and videos are saved in: the stored "Photo Path" / "Video Path"
// (section "Device"), or when empty the sub-folder "Solvex Camlyn" of the user's Documents
// folder (the home folder when the system names none). The folder is created
// when missing. Returned without a trailing separator.

#include <string>

namespace camlyn {

std::string PhotoFolder();
std::string VideoFolder();
// The default both fall back to.
std::string DefaultCaptureFolder();

} // namespace camlyn
