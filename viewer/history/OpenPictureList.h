#pragma once
// OpenPictureList: the pictures open for editing, each named by its file. Owned by the
// application object for the whole run. UI thread only.

#include <string>
#include <vector>

namespace camlyn {

struct OpenPicture {
    std::string path;
};

class OpenPictureList {
public:
    const std::vector<OpenPicture>& pictures() const { return m_pictures; }
    bool empty() const { return m_pictures.empty(); }
    void closeAll() { m_pictures.clear(); }
    void CloseAll() { m_pictures.clear(); }
    // Nothing is edited yet in this build, so no open picture holds unsaved edits.
    bool AnyModified() const { return false; }
    int SaveAllModified() { return 0; }

private:
    std::vector<OpenPicture> m_pictures;
};

} // namespace camlyn
