#pragma once
// ProjectList: the one ordered list of pictures the storyboard shows; saved, it is the
// project file. Owned by the application object for the whole run and replaced by New,
// Open and Remove all. UI thread only (the thumbnail loader will guard its own access).

#include <string>
#include <vector>

namespace camlyn {

struct ProjectItem {
    std::string path;
};

class ProjectList {
public:
    const std::vector<ProjectItem>& items() const { return m_items; }
    int count() const { return static_cast<int>(m_items.size()); }
    int selectedIndex() const { return m_selected; }
    bool isModified() const { return m_modified; }
    const std::string& fileName() const { return m_fileName; }
    bool loaderRunning() const { return m_loaderRunning; }

    void setModified(bool modified) { m_modified = modified; }
    void setFileName(std::string name) { m_fileName = std::move(name); }

    // Appends a picture and selects it; marks the list modified unless `quiet`.
    void add(std::string path, bool quiet = false);
    void removeAll();

private:
    std::vector<ProjectItem> m_items;
    int m_selected = -1;
    bool m_modified = false;
    bool m_loaderRunning = false;
    std::string m_fileName;
};

} // namespace camlyn
