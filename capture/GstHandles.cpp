/*
 * Runs gst_init at most once per process, whichever caller comes first.
 */
#include "capture/GstHandles.h"

#include <mutex>

namespace camlyn {

void EnsureGstInitialised()
{
    static std::once_flag once;
    std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

} // namespace camlyn
