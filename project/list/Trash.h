#pragma once
// Deleting a picture file the way the desktop does: into the user's trash (the
// freedesktop.org layout under $XDG_DATA_HOME/Trash), so a deletion can be undone. Where
// the trash cannot take the file (another file system, no home folder) it is removed.

#include <string>

namespace camlyn {

// False when the file is still there afterwards.
bool MovePictureToTrash(const std::string& path);

} // namespace camlyn
