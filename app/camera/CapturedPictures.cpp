#include "app/camera/CapturedPictures.h"

#include "project/list/ProjectList.h"

namespace camlyn {

void AddCapturedPicture(ProjectList& list, const std::string& path, const CDibImage* picture)
{
    list.add(path, /*quiet=*/picture == nullptr);
}

} // namespace camlyn
