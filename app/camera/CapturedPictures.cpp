#include "app/camera/CapturedPictures.h"

#include "project/list/ProjectList.h"

namespace camlyn {

void AddCapturedPicture(ProjectList& list, const std::string& path, const CDibImage* picture)
{
    if (picture) {
        // The thumbnail comes from the picture in memory: no need to read the file back.
        list.addWithPicture(path, *picture);
        return;
    }
    // A series picture: quiet, its thumbnail made off the UI thread so the timer keeps time.
    if (list.add(path, 1)) {
        list.setAddedByUser(1);
        list.startLoader();
    }
}

} // namespace camlyn
