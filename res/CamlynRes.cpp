#include "CamlynRes.h"

#include "Strings.h"

#include <QtCore/qglobal.h>

#include <algorithm>

extern "C" {

Q_DECL_EXPORT int camlyn_res_interface_version()
{
    return kCamlynResInterfaceVersion;
}

Q_DECL_EXPORT const char* camlyn_res_string(int id)
{
    const auto& table = camlyn::res::stringTable();
    auto it = std::lower_bound(table.begin(), table.end(), id,
                               [](const camlyn::res::StringEntry& e, int v) { return e.id < v; });
    return it != table.end() && it->id == id ? it->text : nullptr;
}

}

// Makes the embedded menus, dialogs and bitmaps visible in the resource system on load.
static int registerResources()
{
    Q_INIT_RESOURCE(CamlynRes);
    return 0;
}
static const int s_registered = registerResources();
