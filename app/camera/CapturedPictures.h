#pragma once
// Where a saved capture joins the picture list. UI thread.

#include <string>

namespace camlyn {

class CDibImage;
class ProjectList;

// A single capture brings its picture (the thumbnail is made from it); a series picture
// comes without one and is added quietly.
void AddCapturedPicture(ProjectList& list, const std::string& path, const CDibImage* picture);

} // namespace camlyn
