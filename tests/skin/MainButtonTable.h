#pragma once
// The main window's button table as skin bindings, for tests that attach the default skin.

#include "app/controller/ControllerTables.h"
#include "skin/ui/SkinnedWindow.h"

#include <vector>

namespace camlyn {

inline std::vector<SkinButtonBinding> MainButtonBindings()
{
    std::vector<SkinButtonBinding> out;
    for (const ButtonRow& row : ButtonTable())
        out.push_back({row.control, row.command, row.tipId});
    return out;
}

} // namespace camlyn
